// Opening an address with the desktop's own opener.
#include "platform/device/BrowserOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace lr {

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

}  // namespace lr
