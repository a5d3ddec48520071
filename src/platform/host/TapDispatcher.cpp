// Taps to buttons and input fields.
#include "platform/host/TapDispatcher.h"

#include <glm/geometric.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiHitTest.h"

namespace lr {

void TapDispatcher::Step(const PointerState& state) {
  // Key-played gestures happen at the screen's centre only because they need some position: they steer
  // the game, so they neither tap what lies there nor move the focus. A real press never overlaps one
  // (the source holds it back), so leaving the press state alone loses nothing.
  if (state.FromKeyboard) return;
  // A press and its release within one frame report one position: that counts as no movement.
  if (state.PressedThisFrame) {
    pressed = true;
    pressAt = state.Position;
  }
  if (!state.ReleasedThisFrame || !pressed) return;
  pressed = false;
  if (glm::distance(state.Position, pressAt) > slop) return;
  ++taps;
  if (InputField* field = UiHitTestInputField(state.Position)) {
    focused = field;
    return;
  }
  focused = nullptr;
  if (Button* button = UiHitTest(state.Position)) button->Tap();
}

void TapDispatcher::SetFocus(InputField* field) { focused = field; }

InputField* TapDispatcher::Focused() const {
  InputField* field = focused.Get();
  return field && field->IsActiveAndEnabled() && field->Interactable() ? field : nullptr;
}

void TapDispatcher::Type(std::string_view text) {
  if (keepTyped) typed.emplace_back(text);
  if (InputField* field = Focused()) field->InsertText(text);
}

void TapDispatcher::Backspace() {
  if (InputField* field = Focused()) field->DeleteBackward();
}

}  // namespace lr
