// Typing on a phone in the browser: a real text input element of the page lies over the input field the
// player can type into (the focused one, else the one shown on top), so a touch on the field lands on the
// element and the phone's own keyboard comes up for it and types into it: any script its keyboard has,
// Arabic included, composition and suggestions too. What the element holds becomes the field's text. The
// web host makes one and calls Follow after each frame. Main thread only; web build only.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Ref.h"

namespace lr {

class InputField;

class HtmlTextEntry {
 public:
  HtmlTextEntry();
  ~HtmlTextEntry();
  HtmlTextEntry(const HtmlTextEntry&) = delete;
  HtmlTextEntry& operator=(const HtmlTextEntry&) = delete;

  // focused: the field that takes typing now (the host's focus), or null. Moves the element over the field
  // the player can type into, brings the element's text and caret into the focused field (its character
  // limit cuts it, and the cut text goes back to the element), and a field's text into the element when
  // code changed it. A focus the game gave (a scripted tap, say) focuses the element; the game's focus
  // dropped lets the element go, which closes the keyboard.
  // Returns the host's new focus when the player moved it on the page: the covered field once the
  // element took the focus, null once the element lost it (Enter, a touch elsewhere); nothing otherwise.
  std::optional<InputField*> Follow(InputField* focused);

 private:
  Ref<InputField> covered;
  bool shownElement = false;
  std::string shown;  // the text the element was last known to hold
};

}  // namespace lr
