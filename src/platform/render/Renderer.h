// The renderer interface the hosts drive: once a frame (in the engine's render phase) it gathers the
// running engine's draw list and draws it into a viewport of the given size in pixels. Main thread only.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderEnvironment.h"

namespace lr {

class Engine;

// What the last frame drew.
struct RenderStats {
  bool Camera = false;  // a camera was found; without one no shapes are drawn
  int Meshes = 0;
  int Canvases = 0;
  int Images = 0;
  int Labels = 0;
  int Glyphs = 0;       // glyph quads of the labels (renderers that shape text only)
  int Carets = 0;       // the focused field's caret, shown or in the dark half of its blink
  friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  void Render(Engine& engine, Vec2 viewport);

  const RenderStats& LastFrame() const { return lastFrame; }
  long long FramesRendered() const { return frames; }

  // Used while no shown RenderEnvironment is in the scenes.
  const RenderSettings& DefaultSettings() const { return defaults; }
  void SetDefaultSettings(const RenderSettings& value) { defaults = value; }

 protected:
  // stats arrives with the draw list's counts; a renderer adds what only it knows (glyphs).
  virtual void Draw(const DrawList& list, Vec2 viewport, RenderStats& stats) = 0;
  // A renderer that draws no shapes gets a list that only counts them, which is much cheaper to gather.
  virtual bool DrawsShapes() const { return true; }

 private:
  RenderSettings defaults;
  RenderStats lastFrame;
  DrawList list;  // kept, so each frame reuses its storage
  long long frames = 0;
};

}  // namespace lr
