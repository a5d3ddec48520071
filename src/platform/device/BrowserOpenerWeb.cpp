// Opening an address from the page: a new tab, which keeps no hold on the game's page.
#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/device/BrowserOpener.h"

namespace lr {

namespace {
// With noopener a browser answers null even when the tab opened: only a thrown call is a refusal.
EM_JS(int, OpenTab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});
}  // namespace

bool OpenInBrowser(const std::string& url) {
  if (OpenTab(url.c_str()) == 1) return true;
  Log::Error("the browser would not open the address");
  return false;
}

}  // namespace lr
