// Hands an http(s) address to the system's browser: xdg-open on the desktop, a new tab of the page's own
// browser in the web build. Internal to the device facility.
#pragma once

#include <string>

namespace lr {

// False, logged, when the browser can't be asked.
bool OpenInBrowser(const std::string& url);

}  // namespace lr
