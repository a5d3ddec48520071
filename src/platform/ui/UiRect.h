// Layout of a widget: a rectangle in screen pixels relative to its parent's rectangle (x right, y up).
// The transform's position and scale play no part in the layout. Main thread only. Depends on core only.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lr {

class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  // Half-open, so neighbouring rectangles never both hold a point on their shared edge.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Margins of a screen, in pixels.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

class UiRect : public Component {
 public:
  UiRect() = default;
  explicit UiRect(Rect local) : _localRect(local) {}

  // Offset of the lower-left corner from the parent's lower-left corner, and the size.
  Rect LocalRect() const { return _localRect; }
  void SetLocalRect(Rect value) { _localRect = value; }

  // Where the rectangle comes to rest while an animation moves or scales it (a bar sliding in, a box
  // bouncing up), in the same units as LocalRect. Taps find the widget there as well as where it is
  // drawn, so a tap aimed at a button that is still settling into place is not lost; the rectangles of
  // its children rest inside it. Unset, it is LocalRect.
  Rect RestingRect() const { return _restingRect.value_or(_localRect); }
  void SetRestingRect(std::optional<Rect> value) { _restingRect = value; }

  // When set, the rectangle is the parent's whole rectangle and LocalRect is not used.
  bool FillsParent() const { return _fillsParent; }
  void SetFillsParent(bool value) { _fillsParent = value; }

  // A shown rectangle that blocks the pointer hides the buttons beneath it from taps (a modal
  // background, for instance).
  bool BlocksPointer() const { return _blocksPointer; }
  void SetBlocksPointer(bool value) { _blocksPointer = value; }

  Rect ScreenRect() const;

 private:
  Rect _localRect;
  std::optional<Rect> _restingRect;
  bool _fillsParent = false;
  bool _blocksPointer = false;
};

// The rectangle an object covers on screen, in pixels: a canvas covers its area (its screen, or its
// reference resolution scaled and centred); an object with a UiRect is placed in its parent's rectangle,
// its local rectangle in canvas units times the canvas's scale; any other object covers its parent's
// rectangle (an empty one at the root).
Rect UiScreenRect(const GameObject& object);
// The same, given the parent's rectangle already worked out (the scale is looked up).
Rect UiScreenRect(const GameObject& object, const Rect& parentRect);
// The same, given the parent's rectangle and the scale of the canvas it lies in (for walks down a tree).
Rect UiScreenRect(const GameObject& object, const Rect& parentRect, float scale);
// Screen pixels per canvas unit where the object lies: the scale of the nearest canvas at or above it, 1
// without one.
float UiScale(const GameObject& object);

}  // namespace lr
