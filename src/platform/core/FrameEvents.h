// What happened in a frame, in order, as short "kind:detail" words ("pickup:ball", "state:Over"), for
// whoever watches the game from outside (the scenario runner's trace). Off unless a watcher turns it on,
// so emitting costs a branch in normal play. Main thread only. Depends on nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lr {

class FrameEvents {
 public:
  static void SetEnabled(bool value) {
    enabled = value;
    if (!value) pending.clear();
  }
  static bool Enabled() { return enabled; }

  static void Emit(std::string_view kind, std::string_view detail = {}) {
    if (!enabled) return;
    std::string word(kind);
    if (!detail.empty()) {
      word += ':';
      word += detail;
    }
    pending.push_back(std::move(word));
  }

  // Everything emitted since the last call, oldest first.
  static std::vector<std::string> Take() { return std::exchange(pending, {}); }

 private:
  static inline bool enabled = false;
  static inline std::vector<std::string> pending;
};

}  // namespace lr
