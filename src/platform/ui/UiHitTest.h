// Which widget a tap at a screen point lands on. Widgets stack in drawing order: a canvas's tree depth
// first, a parent before its children, earlier siblings before later ones; the last drawn is on top.
// Main thread only. Depends on core and the widgets only.
#pragma once

#include "platform/core/Math.h"

namespace lr {

class Button;
class Canvas;
class InputField;

// The top-most tap target under the point (where it is drawn, or where it comes to rest: UiRect::RestingRect)
// decides: a shown, enabled, interactable button or input field, or a rectangle that blocks the pointer. Returns the button if that target is one, otherwise null.
// Buttons that are hidden, disabled or not interactable are passed over as if absent, and so is everything
// the renderer leaves out: the widgets inside a disabled canvas, however deeply nested, and a whole nested
// canvas given here while a canvas above it is disabled.
Button* UiHitTest(const Canvas& canvas, Vec2 screenPoint);
// The same over every shown canvas of the running engine's scenes, the top canvas first (higher sort
// order, then the later created).
Button* UiHitTest(Vec2 screenPoint);

// As UiHitTest, for the input field a tap lands on (the host then sends typing to it).
InputField* UiHitTestInputField(const Canvas& canvas, Vec2 screenPoint);
InputField* UiHitTestInputField(Vec2 screenPoint);

}  // namespace lr
