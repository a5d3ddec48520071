// The root of a widget tree: the screen it covers, in pixels, and its place among other canvases.
// Main thread only. Depends on core only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace lr {

// How a canvas with a reference resolution meets a screen of other proportions.
enum class CanvasScaleMode {
  ConstantPixelSize,  // one canvas unit a pixel, the canvas is the screen (no reference resolution)
  Fit,                // the whole reference shows, as large as fits, centred; bars on the other axis
  MatchHeight,        // the reference's height fills the screen's, centred; a narrow screen cuts the sides
  MatchWidth,         // the reference's width fills the screen's, centred; a short screen cuts top and bottom
};

class Canvas : public Component {
 public:
  Canvas() = default;
  explicit Canvas(Vec2 screenSize) : _screenSize(screenSize) {}

  // The host keeps this equal to the window's size in pixels.
  Vec2 ScreenSize() const { return _screenSize; }
  void SetScreenSize(Vec2 value) { _screenSize = value; }
  // The screen's margins, in pixels, that rounded corners, a camera cut-out or the system's bars cover;
  // controls belong inside them, backdrops may reach under them. The host keeps them with the size.
  ScreenInsets SafeInsets() const { return _safeInsets; }
  void SetSafeInsets(ScreenInsets value) { _safeInsets = value; }

  // The size, in canvas units, that the widget tree is laid out for (a portrait 720 x 1280, say). Widget
  // rectangles, font sizes and corner radii are in these units; the canvas scales them to the screen and keeps
  // the reference's proportions whatever the window's. A zero size (the default) is one unit a pixel.
  Vec2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vec2 value, CanvasScaleMode mode = CanvasScaleMode::Fit) {
    _reference = value;
    _mode = value.x > 0 && value.y > 0 ? mode : CanvasScaleMode::ConstantPixelSize;
  }
  CanvasScaleMode ScaleMode() const { return _mode; }

  // Screen pixels per canvas unit.
  float Scale() const;
  // Where the canvas lies on the screen, in pixels (y up): the reference scaled and centred, or the screen.
  // The renderer draws and hit-testing picks in the same rectangles (see UiScreenRect).
  Rect Area() const;
  // A screen point in canvas units from the canvas's lower-left corner, and back.
  Vec2 ToCanvas(Vec2 screenPoint) const;
  Vec2 ToScreen(Vec2 canvasPoint) const;

  // Higher orders are drawn later and so lie on top; equal orders stack in creation order.
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int value) { _sortOrder = value; }

 private:
  Vec2 _screenSize{1080.0f, 1920.0f};
  ScreenInsets _safeInsets;
  Vec2 _reference{0.0f};
  CanvasScaleMode _mode = CanvasScaleMode::ConstantPixelSize;
  int _sortOrder = 0;
};

}  // namespace lr
