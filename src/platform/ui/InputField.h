// A text input field: its UTF-8 text, a change notification, a character limit, and the label that
// shows the text. Main thread only. Depends on core and the label only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiEvent.h"

namespace lr {

// The editing keys a host hands to the focused field.
enum class EditKey { None, Backspace, Delete, Left, Right, Home, End };

class InputField : public Component {
 public:
  using ChangeListener = std::function<void(const std::string&)>;

  const std::string& Text() const { return _text; }
  // Raises the change notification with the new text, but only when the text actually changes: giving
  // the field the text it already holds notifies no one (a listener that writes into its own field
  // therefore ends the cycle).
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  // In characters (code points); 0 means no limit. Longer texts are cut to the limit, whoever sets them.
  int CharacterLimit() const { return _characterLimit; }
  void SetCharacterLimit(int value);

  // Whether the player can type into the field; code can set the text either way.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }

  // The label that shows the text (may be an RtlLabel); it is given the text on every change.
  Label* TextLabel() const { return _textLabel.Get(); }
  void SetTextLabel(Label* label);

  // Change listeners: run-time ones (RemoveAllChangeListeners takes them away) and those the scene set up.
  // Game components pass themselves as the owner: the listener goes with them.
  ListenerId AddChangeListener(const Object& owner, ChangeListener listener) {
    return onValueChanged.Add(owner, std::move(listener));
  }
  ListenerId AddChangeListener(ChangeListener listener) { return onValueChanged.Add(std::move(listener)); }
  ListenerId AddPersistentChangeListener(ChangeListener listener) {
    return onValueChanged.AddPersistent(std::move(listener));
  }
  ListenerId AddPersistentChangeListener(const Object& owner, ChangeListener listener) {
    return onValueChanged.AddPersistent(owner, std::move(listener));
  }
  bool RemoveChangeListener(ListenerId id) { return onValueChanged.Remove(id); }
  void RemoveAllChangeListeners() { onValueChanged.RemoveAll(); }
  UiEvent<const std::string&>& OnValueChanged() { return onValueChanged; }

  // Typing, as the host delivers it (typed or pasted UTF-8): inserts at the caret what fits the limit, or
  // removes the character before the caret. Control characters (line breaks, tabs) and malformed bytes are
  // left out. Ignored while the field is not interactable or not shown; notifies like SetText.
  void InsertText(std::string_view typed);
  void DeleteBackward();
  void DeleteForward();

  // The insertion point: a byte offset into Text() at a character boundary, in logical order. Setting a
  // text from code puts it at the end.
  std::size_t CaretPosition() const { return _caret; }
  // Snapped back to a character boundary and into the text.
  void SetCaretPosition(std::size_t byteOffset);
  // By characters in logical order (negative: towards the start).
  void MoveCaret(int characters);
  // The arrow keys: on screen, so in a right-to-left field Left moves towards the end of the text.
  void MoveCaretLeft() { MoveCaret(ShowsRightToLeft() ? 1 : -1); }
  void MoveCaretRight() { MoveCaret(ShowsRightToLeft() ? -1 : 1); }
  // One editing key; ignored like typing while the field is not interactable or not shown.
  void Edit(EditKey key);
  // Changes whenever the caret moves or the text changes, so a blinking caret can start each change shown.
  std::uint64_t CaretVersion() const { return _caretVersion; }

  // The field that takes typing, which the renderer draws a caret in. The host sets it as taps move the
  // focus (null: none).
  static InputField* Focused();
  static void SetFocused(InputField* field);
  bool HasFocus() const { return Focused() == this; }

 private:
  // Stores the text, cut to the limit; whether it changed.
  bool Store(std::string value);

  bool ShowsRightToLeft() const;
  void CaretChanged() { ++_caretVersion; }

  std::string _text;
  std::size_t _caret = 0;
  std::uint64_t _caretVersion = 0;
  int _characterLimit = 0;
  bool _interactable = true;
  Ref<Label> _textLabel;
  UiEvent<const std::string&> onValueChanged;
};

}  // namespace lr
