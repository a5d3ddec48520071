// What the device services do differently on the desktop (DeviceDesktop.cpp) and in the browser
// (DeviceWeb.cpp); the build links one of the two. Used by Device.cpp only.
#pragma once

#include <memory>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/SavedText.h"

namespace lr::device_platform {

// The saved text by name ("preferences.json", "device-id"): a file in the data directory on the desktop,
// an entry of the browser's local storage on the web.
std::unique_ptr<SavedText> OpenSavedText(const DeviceOptions& options, const std::string& name);
// Opens an http or https address outside the game; false when that could not be started.
bool OpenInBrowser(const std::string& url);
// The device's own feedback for the kind (none where the device has no vibration).
void Pulse(HapticKind kind);
std::filesystem::path DefaultDataDirectory();
// Once the services are installed: the browser's screen wake lock starts following the engine's
// keep-awake wish (the desktop's window host follows it itself).
void StartFollowingScreenWish();

}  // namespace lr::device_platform
