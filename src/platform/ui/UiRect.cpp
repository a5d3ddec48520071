// Rectangles of widgets on screen.
#include "platform/ui/UiRect.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace lr {

// Works out where widgets land on screen and converts points between canvas units and screen
// pixels. ScreenRect climbs from the object to the root, then applies each local rectangle on the
// way back down; a canvas restarts that chain with its own area. Nothing is kept between calls, so
// a changed rectangle shows in the next one.
Rect UiRect::ScreenRect() const { return UiScreenRect(GetGameObject()); }

float Canvas::Scale() const {
  if (_mode == CanvasScaleMode::ConstantPixelSize || _reference.x <= 0 || _reference.y <= 0) return 1.0f;
  // For a 1000x500 reference on a 2000x1500 screen the ratios are 2 and 3: Fit takes 2,
  // MatchHeight 3.
  const float sx = _screenSize.x / _reference.x, sy = _screenSize.y / _reference.y;
  switch (_mode) {
    case CanvasScaleMode::Fit: return std::min(sx, sy);
    case CanvasScaleMode::MatchHeight: return sy;
    case CanvasScaleMode::MatchWidth: return sx;
    case CanvasScaleMode::ConstantPixelSize: break;
  }
  return 1.0f;
}

Rect Canvas::Area() const {
  if (_mode == CanvasScaleMode::ConstantPixelSize || _reference.x <= 0 || _reference.y <= 0)
    return {0.0f, 0.0f, _screenSize.x, _screenSize.y};
  const float s = Scale();
  const float w = _reference.x * s, h = _reference.y * s;
  // The leftover is split evenly: in that example Fit gives height 1000 and y 250, while
  // MatchHeight gives width 3000 and x -500, past both sides of the screen.
  return {(_screenSize.x - w) / 2.0f, (_screenSize.y - h) / 2.0f, w, h};
}

Vec2 Canvas::ToCanvas(Vec2 screenPoint) const {
  const Rect area = Area();
  const float s = Scale();
  return {(screenPoint.x - area.x) / s, (screenPoint.y - area.y) / s};
}

Vec2 Canvas::ToScreen(Vec2 canvasPoint) const {
  const Rect area = Area();
  const float s = Scale();
  return {area.x + canvasPoint.x * s, area.y + canvasPoint.y * s};
}

Rect UiScreenRect(const GameObject& object, const Rect& parentRect, float scale) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->Area();
  const UiRect* rect = object.GetComponent<UiRect>();
  if (!rect) return parentRect;
  if (rect->FillsParent()) return parentRect;
  const Rect local = rect->LocalRect();
  // The parent's corner is already in pixels, so only the local numbers are scaled.
  return {parentRect.x + local.x * scale, parentRect.y + local.y * scale, local.width * scale, local.height * scale};
}

float UiScale(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (const Canvas* canvas = t->Owner().GetComponent<Canvas>()) return canvas->Scale();
  return 1.0f;
}

Rect UiScreenRect(const GameObject& object, const Rect& parentRect) {
  const Transform* parent = object.GetTransform().Parent();
  return UiScreenRect(object, parentRect, parent ? UiScale(parent->Owner()) : 1.0f);
}

Rect UiScreenRect(const GameObject& object) {
  const Transform* parent = object.GetTransform().Parent();
  const Rect parentRect = parent ? UiScreenRect(parent->Owner()) : Rect{};
  // A canvas returns its area before the scale is used, so searching from the parent upwards is
  // enough.
  return UiScreenRect(object, parentRect, parent ? UiScale(parent->Owner()) : 1.0f);
}

}  // namespace lr
