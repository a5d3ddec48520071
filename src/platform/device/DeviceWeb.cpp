// The device services in a browser: the page's local storage, a new tab for addresses, the vibration call.
// Every browser call is guarded: a browser may lack it or refuse it (storage switched off, a private
// window with no room), and the game goes on without it.
#include <emscripten.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/device/DevicePlatform.h"

namespace lr::device_platform {

namespace {

// The byte length of the entry's UTF-8 form, -1 when there is none, -2 when storage is refused.
EM_JS(int, lr_storage_length, (const char* key), {
  try {
    const value = window.localStorage.getItem(UTF8ToString(key));
    return value === null ? -1 : lengthBytesUTF8(value);
  } catch (e) {
    return -2;
  }
});

// Copies the entry (as measured just before, on the same thread) into the buffer, ending it with a zero.
EM_JS(void, lr_storage_copy, (const char* key, char* buffer, int size), {
  try {
    stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buffer, size);
  } catch (e) {
    stringToUTF8("", buffer, size);
  }
});

// 0 when kept; 1 refused, 2 no room.
EM_JS(int, lr_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    return e && e.name === "QuotaExceededError" ? 2 : 1;
  }
});

EM_JS(int, lr_open_window, (const char* url), {
  try {
    // With "noopener" the browser returns no handle even when the tab opens.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, lr_vibrate, (int first, int pause, int second), {
  try {
    if (typeof navigator.vibrate !== "function") return;
    // Before the player's first touch the browser refuses, and says so on the console as an error.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    navigator.vibrate(second > 0 ? [first, pause, second] : first);
  } catch (e) {
  }
});

class BrowserStorageText final : public SavedText {
 public:
  explicit BrowserStorageText(std::string key) : key(std::move(key)) {}

  Loaded Load() override {
    const int length = lr_storage_length(key.c_str());
    if (length == -1) return {};
    if (length < 0) return {std::nullopt, "the browser refuses its storage"};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    lr_storage_copy(key.c_str(), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return {std::move(text), std::nullopt};
  }
  std::optional<std::string> Store(const std::string& text) override {
    switch (lr_storage_set(key.c_str(), text.c_str())) {
      case 0: return std::nullopt;
      case 2: return "the browser's storage is full";
      default: return "the browser refuses its storage";
    }
  }
  std::string Where() const override { return "the browser's storage (" + key + ")"; }

 private:
  std::string key;
};

}  // namespace

std::unique_ptr<SavedText> OpenSavedText(const DeviceOptions&, const std::string& name) {
  // One origin may serve other pages: the game's entries carry its name.
  return std::make_unique<BrowserStorageText>("lanerunner/" + name);
}

bool OpenInBrowser(const std::string& url) {
  if (lr_open_window(url.c_str()) != 0) return true;
  Log::Error("the browser would not open the address");
  return false;
}

void Pulse(HapticKind kind) {
  // Milliseconds on, off, on: a failure is felt as two knocks, a success as a double tap.
  switch (kind) {
    case HapticKind::Failure: lr_vibrate(60, 50, 60); break;
    case HapticKind::Success: lr_vibrate(20, 40, 20); break;
    case HapticKind::SoftImpact: lr_vibrate(15, 0, 0); break;
    case HapticKind::LightImpact: lr_vibrate(8, 0, 0); break;
  }
}

// The browser's files are the module's own in-memory ones; nothing is kept there.
std::filesystem::path DefaultDataDirectory() { return "/lanerunner"; }

}  // namespace lr::device_platform
