// The page's text input element over the field the player can type into.
#include "platform/host/HtmlTextEntry.h"

#include <emscripten.h>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiRect.h"

namespace lr {

namespace {

// The element and its state live on the module: the element, whether typing changed it since the game
// last read it, the focus it gained or lost since, and whether a composition (a word being formed by the
// keyboard) is under way, during which the game only reads it, so the keyboard's own editing is never
// disturbed.
EM_JS(void, lr_entry_install, (), {
  if (Module.lrEntry) return;
  const input = document.createElement("input");
  input.type = "text";
  input.id = "lr-text-entry";
  input.setAttribute("autocomplete", "off");
  input.setAttribute("autocapitalize", "off");
  input.setAttribute("spellcheck", "false");
  input.setAttribute("dir", "auto");
  input.setAttribute("aria-label", "text");
  // Drawn by the game: the element is there for the touch and the keyboard, not to be seen. 16 px keeps
  // phones from zooming the page in when it takes the focus.
  input.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;margin:0;" +
      "background:transparent;color:transparent;caret-color:transparent;font-size:16px;outline:none;" +
      "z-index:1;display:none";
  document.body.appendChild(input);
  const entry = {input: input, changed: false, composing: false, gained: false, lost: false};
  Module.lrEntry = entry;
  input.addEventListener("input", () => { entry.changed = true; });
  input.addEventListener("compositionstart", () => { entry.composing = true; });
  input.addEventListener("compositionend", () => { entry.composing = false; entry.changed = true; });
  input.addEventListener("focus", () => { entry.gained = true; });
  input.addEventListener("blur", () => { entry.lost = true; });
  // Keys typed here are the element's: the game must not take them as its own keys as well.
  const own = (e) => e.stopPropagation();
  input.addEventListener("keydown", (e) => {
    own(e);
    // Enter ends the typing: the keyboard goes, the text stays.
    if (e.key === "Enter") input.blur();
  });
  input.addEventListener("keyup", own);
  input.addEventListener("keypress", own);
});

// Places the element over a rectangle of the canvas in its pixels (y up) and shows it.
EM_JS(void, lr_entry_cover, (float x, float y, float width, float height), {
  const entry = Module.lrEntry;
  const canvas = Module.canvas || document.querySelector("canvas");
  if (!entry || !canvas || canvas.width <= 0 || canvas.height <= 0) return;
  const box = canvas.getBoundingClientRect();
  const sx = box.width / canvas.width, sy = box.height / canvas.height;
  const s = entry.input.style;
  s.display = "block";
  s.left = (box.left + x * sx) + "px";
  s.top = (box.top + (canvas.height - y - height) * sy) + "px";
  s.width = Math.max(width * sx, 1) + "px";
  s.height = Math.max(height * sy, 1) + "px";
});

EM_JS(void, lr_entry_hide, (), {
  const entry = Module.lrEntry;
  if (!entry) return;
  if (document.activeElement === entry.input) entry.input.blur();
  entry.input.style.display = "none";
  entry.changed = false;
});

EM_JS(int, lr_entry_focused, (), {
  return Module.lrEntry && document.activeElement === Module.lrEntry.input ? 1 : 0;
});

EM_JS(void, lr_entry_focus, (), {
  const entry = Module.lrEntry;
  if (entry && document.activeElement !== entry.input) entry.input.focus({preventScroll: true});
});

EM_JS(void, lr_entry_blur, (), {
  const entry = Module.lrEntry;
  if (entry && document.activeElement === entry.input) entry.input.blur();
});

// The focus moves on the page since the last call: 1 gained, 2 lost (both bits when both came; the state
// now decides then).
EM_JS(int, lr_entry_take_focus_moves, (), {
  const entry = Module.lrEntry;
  if (!entry) return 0;
  const moves = (entry.gained ? 1 : 0) | (entry.lost ? 2 : 0);
  entry.gained = entry.lost = false;
  return moves;
});

// The byte length of the element's text in UTF-8 when typing changed it since the last call, else -1.
EM_JS(int, lr_entry_changed_length, (), {
  const entry = Module.lrEntry;
  if (!entry || !entry.changed) return -1;
  entry.changed = false;
  return lengthBytesUTF8(entry.input.value);
});

// The element's text (UTF-8, ending with a zero) and its caret as a byte offset into that text.
EM_JS(int, lr_entry_read, (char* buffer, int size), {
  const input = Module.lrEntry.input;
  stringToUTF8(input.value, buffer, size);
  const caret = input.selectionStart === null ? input.value.length : input.selectionStart;
  return lengthBytesUTF8(input.value.slice(0, caret));
});

// Gives the element a text with the caret at its end, unless a composition is under way.
EM_JS(void, lr_entry_write, (const char* text), {
  const entry = Module.lrEntry;
  if (!entry || entry.composing) return;
  const value = UTF8ToString(text);
  if (entry.input.value === value) return;
  entry.input.value = value;
  if (document.activeElement === entry.input) entry.input.setSelectionRange(value.length, value.length);
});

// The shown, interactable field that is on top where it lies (not under a message box, say).
InputField* FieldOnTop() {
  if (!Engine::HasCurrent()) return nullptr;
  InputField* found = nullptr;
  ComponentIndex::Of(Engine::Current()).ForEachShown<InputField>([&](InputField& field) {
    if (found || !field.IsActiveAndEnabled() || !field.Interactable()) return;
    const Rect r = UiScreenRect(field.GetGameObject());
    if (UiHitTestInputField(Vec2{r.x + r.width / 2, r.y + r.height / 2}) == &field) found = &field;
  });
  return found;
}

}  // namespace

HtmlTextEntry::HtmlTextEntry() { lr_entry_install(); }

HtmlTextEntry::~HtmlTextEntry() { lr_entry_hide(); }

std::optional<InputField*> HtmlTextEntry::Follow(InputField* focused) {
  InputField* target = focused ? focused : FieldOnTop();
  const int moves = lr_entry_take_focus_moves();
  if (!target) {
    if (shownElement) lr_entry_hide();
    shownElement = false;
    covered = nullptr;
    return std::nullopt;
  }
  if (covered.Get() != target) {
    // Another field: the element starts from its text.
    covered = target;
    shown = target->Text();
    lr_entry_write(shown.c_str());
  }
  const Rect r = UiScreenRect(target->GetGameObject());
  lr_entry_cover(r.x, r.y, r.width, r.height);
  shownElement = true;

  // The player moved the focus on the page: the host's focus follows.
  std::optional<InputField*> focusNow;
  const bool elementFocused = lr_entry_focused() != 0;
  if (moves != 0 && elementFocused && focused != target) focusNow = target;
  else if (moves != 0 && !elementFocused && focused) focusNow = nullptr;
  // The game's own focus (a scripted tap, a click the game took) reaches the element.
  else if (focused && !elementFocused) lr_entry_focus();
  else if (!focused && elementFocused && moves == 0) lr_entry_blur();

  InputField* typingInto = focusNow ? *focusNow : focused;
  if (const int length = lr_entry_changed_length(); length >= 0 && typingInto == target) {
    std::string typed(static_cast<std::size_t>(length) + 1, '\0');
    const int caret = lr_entry_read(typed.data(), length + 1);
    typed.resize(static_cast<std::size_t>(length));
    shown = typed;
    target->SetText(typed);
    target->SetCaretPosition(static_cast<std::size_t>(caret));
  }
  // The limit cut what was typed, or code set another text: the element shows the field's.
  if (target->Text() != shown) {
    shown = target->Text();
    lr_entry_write(shown.c_str());
  }
  return focusNow;
}

}  // namespace lr
