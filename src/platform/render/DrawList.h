// What one frame draws, gathered from the running engine's scenes: the camera, the shapes and the widgets
// in drawing order. Every renderer draws from this list, so what the null renderer counts is what the GL
// renderer draws. Main thread only. Depends on core, cameras and widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Primitive.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Colour.h"
#include "platform/ui/UiRect.h"

namespace lr {

class Camera;
class Engine;
class Image;
class Label;

// Camera space has x right, y up and looks down -z, as OpenGL expects; the world's forward (+z) maps to -z.
struct CameraView {
  glm::mat4 View{1.0f};
  glm::mat4 Projection{1.0f};
  Vec3 Position{0.0f};
};

struct MeshDraw {
  Primitive Shape;
  glm::mat4 World{1.0f};  // places the shape's centre; the shape's size is not in it
  lr::Colour Colour;
};

struct UiDraw {
  enum class Kind { Image, Label, Caret };
  Kind What = Kind::Image;
  Rect Area;                      // screen pixels, y up; an image's already cut to its fill
  lr::Colour Colour;
  const Label* Text = nullptr;    // for a label, and the label a caret stands in; valid while the frame is drawn
  const Image* Picture = nullptr;  // for an image: its sprite and look
  float Scale = 1.0f;              // screen pixels per canvas unit of the widget's canvas
  std::size_t Caret = 0;           // for a caret: the byte offset in the label's text it stands before
  std::uint64_t CaretVersion = 0;  // changes when the caret moves or the text changes
  Rect Full;                       // for an image: its whole rectangle before the fill cut it
};

struct DrawList {
  std::optional<CameraView> Camera;  // none: the frame shows the clear colour and the widgets only
  RenderSettings Settings;
  std::vector<MeshDraw> Meshes;
  std::vector<UiDraw> Ui;  // back to front
  int Canvases = 0;        // shown top-level canvases drawn
  int MeshCount = 0;       // shapes drawn: Meshes.size(), or what it would be when the list only counts them
  double Time = 0;         // the engine's unscaled time, for what blinks
};

// The main camera (else the first enabled camera met in the scenes) draws the shapes that are shown,
// enabled and visible. Widgets are drawn from shown, enabled top-level canvases, lowest sort order first
// (equal orders in creation order), each tree depth first, a parent before its children; a widget is drawn
// when its component is enabled on a shown object, inside no disabled canvas. On one object the images come
// before the labels. Images with an empty fill and labels with no text or no room are left out. The
// settings are the newest shown RenderEnvironment's, else the defaults.
// The focused input field's caret is drawn right after its text label (even an empty one), in the label's
// colour.
DrawList CollectDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults);
// The same into a list kept from frame to frame, so its storage is reused.
void CollectDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults, DrawList& out);
// The same list for a renderer that draws no shapes: Meshes stays empty and MeshCount says how many shapes
// there would be; everything else is as above. It looks only at the components that draw (through the
// engine's component index) instead of at every object of the scenes.
void CountDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults, DrawList& out);

// The part of the area a filled image shows, growing from its origin edge.
Rect FilledArea(const Image& image, const Rect& area);
// View and projection of a camera for a viewport of the given aspect (width / height).
CameraView ViewOf(const Camera& camera, float aspect);

}  // namespace lr
