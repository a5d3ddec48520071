// The GL renderer: the shapes with one directional light and distance fog, then the widgets in screen space
// (rectangles, and text from a glyph atlas). Needs a current OpenGL 3.3 core or OpenGL ES 3.0 (WebGL 2)
// context, which the host makes; all calls on the thread that owns it (the main thread). GlApi.h says
// which GL headers and shader version each kind of context takes.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/text/TextShaper.h"

namespace lr {

class GlRenderer : public Renderer {
 public:
  // Null, with the reason in error, when the context is older than 3.3 (ES: 3.0) or a shader does not build.
  // Without a shaper one is made on the first label from the system's fonts; if that fails the labels are
  // left out (logged once) and everything else is drawn.
  static std::unique_ptr<GlRenderer> Create(std::string& error, std::unique_ptr<TextShaper> shaper = nullptr);
  // The context must still be current.
  ~GlRenderer() override;

  // The pixels of the frame last drawn into the bound (back) buffer, rows from the top, opaque.
  PixelImage ReadPixels(int width, int height) const;
  // Waits until the GL has carried out every call made so far (for measuring what a frame's drawing costs).
  void Finish() const;

 protected:
  void Draw(const DrawList& list, Vec2 viewport, RenderStats& stats) override;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> implementation);
  std::unique_ptr<Impl> impl;
};

}  // namespace lr
