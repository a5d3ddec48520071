// Typing on a phone in the browser: a real text input element of the page follows the input field that has
// the focus, so the phone's own keyboard comes up and types into it (any script its keyboard has, Arabic
// included, composition and suggestions too), and what it holds becomes the field's text. The web host
// makes one and calls Follow each frame after its taps moved the focus. Main thread only; web build only.
//
// A phone brings its keyboard up only for a focus given inside the player's touch, so the element is
// focused in the page's own touch handler when the touch ends on a shown input field (the game's tap, a
// frame later, focuses the same field); a focus that comes otherwise (a click, a script) focuses the
// element at the next Follow.
#pragma once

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

  // focused: the field that takes typing now, or null (the element is then let go, which closes the
  // keyboard). Moves the element over the field, brings the element's text and caret into the field (the
  // field's character limit cuts it, and the cut text goes back to the element), and the field's text into
  // the element when code changed it.
  void Follow(InputField* focused);

 private:
  Ref<InputField> field;
  bool attached = false;  // the element covers a field (which may have gone since)
  std::string shown;  // the text the element was last known to hold
};

}  // namespace lr
