// The page's text input element over the focused field.
#include "platform/host/HtmlTextEntry.h"

#include <emscripten.h>

#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiRect.h"

namespace lr {

namespace {

// The element and its state live on the module: the element, whether typing changed it since the game
// last read it, and whether a composition (a word being formed by the keyboard) is under way, during
// which the game only reads it, so the keyboard's own editing is never disturbed.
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
  // Drawn by the game: the element is there for the keyboard, not to be seen. 16 px keeps phones from
  // zooming the page in when it takes the focus.
  input.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;margin:0;" +
      "background:transparent;color:transparent;caret-color:transparent;font-size:16px;outline:none;" +
      "pointer-events:none;z-index:1;display:none";
  document.body.appendChild(input);
  const entry = {input: input, changed: false, composing: false};
  Module.lrEntry = entry;
  input.addEventListener("input", () => { entry.changed = true; });
  input.addEventListener("compositionstart", () => { entry.composing = true; });
  input.addEventListener("compositionend", () => { entry.composing = false; entry.changed = true; });
  input.addEventListener("keydown", (e) => {
    // Enter ends the typing: the keyboard goes, the text stays.
    if (e.key === "Enter") input.blur();
    // Keys typed here are the element's: the game must not take them as its own keys as well.
    e.stopPropagation();
  });
  input.addEventListener("keyup", (e) => e.stopPropagation());
  input.addEventListener("keypress", (e) => e.stopPropagation());
  const canvas = Module.canvas || document.querySelector("canvas");
  if (!canvas) return;
  // Inside the touch, so the phone lets the keyboard come up.
  const onEnd = (x, y) => {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    const px = (x - box.left) * canvas.width / box.width;
    const py = canvas.height - (y - box.top) * canvas.height / box.height;
    if (Module["_lr_entry_field_at"](px, py)) {
      input.style.display = "block";
      input.focus({preventScroll: true});
    }
  };
  canvas.addEventListener("touchend", (e) => {
    const t = e.changedTouches && e.changedTouches[0];
    if (t) onEnd(t.clientX, t.clientY);
  }, {capture: true, passive: true});
  canvas.addEventListener("mouseup", (e) => onEnd(e.clientX, e.clientY), {capture: true, passive: true});
});

// Places the element over a rectangle of the canvas in its pixels (y up), shows it, and focuses it unless
// it has the focus already.
EM_JS(void, lr_entry_cover, (float x, float y, float width, float height, int focus), {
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
  if (focus && document.activeElement !== entry.input) entry.input.focus({preventScroll: true});
});

EM_JS(void, lr_entry_release, (), {
  const entry = Module.lrEntry;
  if (!entry) return;
  if (document.activeElement === entry.input) entry.input.blur();
  entry.input.style.display = "none";
  entry.changed = false;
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
  entry.input.setSelectionRange(value.length, value.length);
});

// The field a touch focused the element for, before the game's own tap reaches it: the element was given
// its text then, and the player may have typed since.
Ref<InputField>& PreparedField() {
  static Ref<InputField> field;
  return field;
}

}  // namespace

HtmlTextEntry::HtmlTextEntry() { lr_entry_install(); }

HtmlTextEntry::~HtmlTextEntry() { lr_entry_release(); }

void HtmlTextEntry::Follow(InputField* focused) {
  if (!focused) {
    // Also when the field was destroyed with the focus on it (the Ref then reads as null).
    if (attached) lr_entry_release();
    attached = false;
    field = nullptr;
    return;
  }
  attached = true;
  if (field.Get() != focused) {
    // A new field: the element starts from its text, the caret at the end (already so when the touch
    // prepared it; what was typed since stays).
    field = focused;
    shown = focused->Text();
    if (PreparedField().Get() != focused) lr_entry_write(shown.c_str());
  }
  PreparedField() = nullptr;
  const Rect r = UiScreenRect(focused->GetGameObject());
  lr_entry_cover(r.x, r.y, r.width, r.height, 1);

  if (const int length = lr_entry_changed_length(); length >= 0) {
    std::string typed(static_cast<std::size_t>(length) + 1, '\0');
    const int caret = lr_entry_read(typed.data(), length + 1);
    typed.resize(static_cast<std::size_t>(length));
    shown = typed;
    // As the field takes typing: nothing while it is not interactable (the element then shows the field's
    // own text again below).
    if (focused->Interactable()) {
      focused->SetText(typed);
      focused->SetCaretPosition(static_cast<std::size_t>(caret));
    }
  }
  // The limit cut what was typed, or code set another text: the element shows the field's.
  if (focused->Text() != shown) {
    shown = focused->Text();
    lr_entry_write(shown.c_str());
  }
}

}  // namespace lr

// The page's touch handler asks whether a touch that ended at this point of the canvas (its pixels, y up)
// lands on a shown input field that takes typing.
extern "C" EMSCRIPTEN_KEEPALIVE int lr_entry_field_at(float x, float y) {
  if (!lr::Engine::HasCurrent()) return 0;
  lr::InputField* hit = lr::UiHitTestInputField(lr::Vec2{x, y});
  if (!hit || !hit->Interactable()) return 0;
  lr::PreparedField() = hit;
  lr::lr_entry_write(hit->Text().c_str());
  return 1;
}
