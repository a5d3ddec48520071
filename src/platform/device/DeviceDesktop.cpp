// The device services on a Linux desktop: files in the user's data directory, xdg-open for addresses,
// no vibration.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/DevicePlatform.h"
#include "platform/device/ScreenWakeLock.h"

extern char** environ;

namespace lr::device_platform {

std::unique_ptr<SavedText> OpenSavedText(const DeviceOptions& options, const std::string& name) {
  return SavedFile(options.DataDirectory / name);
}

bool OpenInBrowser(const std::string& url) {
  // An argument vector, never a shell: the address can't become a command.
  std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
    Log::Error("can't start xdg-open to open the address");
    return false;
  }
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();  // reap it whenever the opener exits
  return true;
}

void Pulse(HapticKind) {}

void StartFollowingScreenWish() {}

std::filesystem::path DefaultDataDirectory() {
  if (const char* dir = std::getenv("LR_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "lanerunner";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "lanerunner";
  return std::filesystem::temp_directory_path() / "lanerunner";
}

}  // namespace lr::device_platform

namespace lr {

// The window host switches the screen saver itself; headless there is no screen.
void HoldScreenAwake(bool) {}
bool ScreenAwakeHeld() { return false; }

}  // namespace lr
