// Text input fields.
#include "platform/ui/InputField.h"

#include <algorithm>

namespace lr {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Code points, counted by their lead bytes.
std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

// The longest prefix of at most maxChars code points; it never splits a sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

// Well-formed sequences of typed or pasted text, without control characters: a field holds one line.
std::string CleanTyped(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  std::size_t i = 0;
  while (i < typed.size()) {
    const auto lead = static_cast<unsigned char>(typed[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool ok = length > 0 && i + length <= typed.size();
    for (std::size_t k = 1; ok && k < length; ++k) ok = IsContinuation(typed[i + k]);
    if (ok && length > 1) {
      // Overlong forms, surrogates and values past U+10FFFF are not characters.
      char32_t c = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3Fu);
      const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = c >= least[length] && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    }
    if (!ok) {
      ++i;
      continue;
    }
    const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
    if (!control) out.append(typed.substr(i, length));
    i += length;
  }
  return out;
}

// A Ref, so a destroyed field is no longer the focused one.
Ref<InputField> focusedRef;

}  // namespace

InputField* InputField::Focused() { return focusedRef.Get(); }

void InputField::SetFocused(InputField* field) {
  if (focusedRef.Get() == field) return;
  focusedRef = Ref<InputField>(field);
  if (field) field->CaretChanged();
}

bool InputField::ShowsRightToLeft() const {
  const Label* label = _textLabel.Get();
  return label && label->RightToLeft();
}

void InputField::SetCaretPosition(std::size_t byteOffset) {
  std::size_t at = std::min(byteOffset, _text.size());
  while (at > 0 && at < _text.size() && IsContinuation(_text[at])) --at;
  if (at != _caret) {
    _caret = at;
    CaretChanged();
  }
}

void InputField::MoveCaret(int characters) {
  std::size_t at = _caret;
  for (; characters < 0 && at > 0; ++characters) {
    --at;
    while (at > 0 && IsContinuation(_text[at])) --at;
  }
  for (; characters > 0 && at < _text.size(); --characters) {
    ++at;
    while (at < _text.size() && IsContinuation(_text[at])) ++at;
  }
  SetCaretPosition(at);
}

bool InputField::Store(std::string value) {
  if (_characterLimit > 0 && Utf8Length(value) > static_cast<std::size_t>(_characterLimit))
    value = std::string(Utf8Prefix(value, static_cast<std::size_t>(_characterLimit)));
  if (value == _text) return false;
  _text = std::move(value);
  if (Label* label = _textLabel.Get()) label->SetText(_text);
  _caret = _text.size();
  CaretChanged();
  return true;
}

void InputField::SetText(std::string value) {
  if (!Store(std::move(value))) return;
  // Listeners get their own copy: one may write into this field, which would change _text under the
  // listeners that come after it.
  const std::string changed = _text;
  onValueChanged.Invoke(changed);
}

void InputField::SetTextWithoutNotify(std::string value) { Store(std::move(value)); }

void InputField::SetCharacterLimit(int value) {
  _characterLimit = value < 0 ? 0 : value;
  SetText(_text);
}

void InputField::SetTextLabel(Label* label) {
  _textLabel = Ref<Label>(label);
  if (label) label->SetText(_text);
}

void InputField::InsertText(std::string_view typed) {
  if (!_interactable || !IsActiveAndEnabled() || typed.empty()) return;
  std::string inserted = CleanTyped(typed);
  // Only what fits the limit goes in, so typing into a full field leaves the text after the caret alone.
  if (_characterLimit > 0) {
    const std::size_t have = Utf8Length(_text);
    const std::size_t room = have >= static_cast<std::size_t>(_characterLimit) ? 0 : _characterLimit - have;
    inserted = std::string(Utf8Prefix(inserted, room));
  }
  if (inserted.empty()) return;
  const std::size_t caret = std::min(_caret, _text.size());
  SetText(_text.substr(0, caret) + inserted + _text.substr(caret));
  SetCaretPosition(caret + inserted.size());
}

void InputField::DeleteBackward() {
  if (!_interactable || !IsActiveAndEnabled() || _caret == 0 || _text.empty()) return;
  const std::size_t caret = std::min(_caret, _text.size());
  std::size_t start = caret - 1;
  while (start > 0 && IsContinuation(_text[start])) --start;
  SetText(_text.substr(0, start) + _text.substr(caret));
  SetCaretPosition(start);
}

void InputField::Edit(EditKey key) {
  if (!_interactable || !IsActiveAndEnabled()) return;
  switch (key) {
    case EditKey::None: break;
    case EditKey::Backspace: DeleteBackward(); break;
    case EditKey::Delete: DeleteForward(); break;
    case EditKey::Left: MoveCaretLeft(); break;
    case EditKey::Right: MoveCaretRight(); break;
    case EditKey::Home: SetCaretPosition(0); break;
    case EditKey::End: SetCaretPosition(_text.size()); break;
  }
}

void InputField::DeleteForward() {
  if (!_interactable || !IsActiveAndEnabled() || _caret >= _text.size()) return;
  std::size_t end = _caret + 1;
  while (end < _text.size() && IsContinuation(_text[end])) ++end;
  const std::size_t caret = _caret;
  SetText(_text.substr(0, caret) + _text.substr(end));
  SetCaretPosition(caret);
}

}  // namespace lr
