// Turns the frame's pointer state into widget taps, as every host does: a press followed by a release
// that has not moved far is a tap; it taps the button under the release point, or focuses the input field
// there (typing then goes to it); a tap anywhere else drops the focus. The pointer is read after its
// latch, so scripted, mouse and touch taps all behave alike; gestures played by keys (FromKeyboard) are
// for the game alone and tap nothing. Main thread only. Depends on core, the widgets and the pointer's
// state type.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/PointerSource.h"

namespace lr {

class InputField;

class TapDispatcher {
 public:
  // Screen pixels between press and release that still make a tap; below the game's swipe threshold
  // (25 pixels by default) so a tap on a button is never also a swipe.
  static constexpr float DefaultSlop = 16.0f;

  explicit TapDispatcher(float slop = DefaultSlop) : slop(slop) {}

  float Slop() const { return slop; }
  void SetSlop(float value) { slop = value; }

  // Call once a frame with the state the pointer latched for it, after the canvases have their size.
  // States made by keys are passed over.
  void Step(const PointerState& state);

  // The focused field while it is shown, enabled and interactable; null otherwise.
  InputField* Focused() const;
  void ClearFocus() { focused = nullptr; }
  // The focus moved by other means than a tap on the canvas (the page's own text element, in a browser).
  void SetFocus(InputField* field);
  // Typing, as the window delivers it, for the focused field (nothing happens without one).
  void Type(std::string_view text);
  // Keeps what Type is given from now on, for a recorder to take once a frame.
  void SetKeepTyped(bool value) { keepTyped = value; }
  std::vector<std::string> TakeTyped() { return std::exchange(typed, {}); }
  void Backspace();

  long long TapsDispatched() const { return taps; }

 private:
  float slop;
  bool pressed = false;
  Vec2 pressAt{0.0f};
  Ref<InputField> focused;
  long long taps = 0;
  bool keepTyped = false;
  std::vector<std::string> typed;
};

}  // namespace lr
