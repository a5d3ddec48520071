// The back key: Escape in a window, as a phone's back button. A host reports each press; the game's
// listeners decide what it means where the player is (pause a run, resume it). A host whose application
// listens to none of it treats the press as a request to quit. Listeners go with their owner. Main thread
// only. Depends on core's Ref only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace lr {

class BackKey {
 public:
  using Listener = std::function<void()>;

  // Called by hosts (and by scripts playing the key). False when no live listener heard it.
  static bool Press() {
    ++presses;
    std::erase_if(listeners, [](const Entry& e) { return e.Owner.expired(); });
    if (listeners.empty()) return false;
    // A listener may add or remove listeners; those added now hear the next press.
    auto snapshot = listeners;
    for (const auto& entry : snapshot)
      if (!entry.Owner.expired()) entry.Call();
    return true;
  }

  // Presses reported so far (a recorder notes each new one).
  static long long Presses() { return presses; }

  static void Listen(const Object& owner, Listener listener) {
    std::erase_if(listeners, [](const Entry& e) { return e.Owner.expired(); });
    listeners.push_back({owner.LifeHandle(), std::move(listener)});
  }

 private:
  struct Entry {
    std::weak_ptr<const bool> Owner;
    Listener Call;
  };
  static inline std::vector<Entry> listeners;
  static inline long long presses = 0;
};

}  // namespace lr
