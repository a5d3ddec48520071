// The back key: Escape in a window, as a phone's back button. A host reports each press; the game's
// listeners decide what it means where the player is (pause a run, resume it). A host whose application
// listens to none of it treats the press as a request to quit. Listeners go with their owner. Main thread
// only. Depends on core's Ref only.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/OwnedListeners.h"

namespace lr {

class BackKey {
 public:
  using Listener = std::function<void()>;

  // Called by hosts (and by scripts playing the key). False when no live listener heard it.
  static bool Press() {
    ++presses;
    return listeners.Call();
  }

  // Presses reported so far (a recorder notes each new one).
  static long long Presses() { return presses; }

  static void Listen(const Object& owner, Listener listener) { listeners.Add(owner, std::move(listener)); }

 private:
  static inline OwnedListeners<> listeners;
  static inline long long presses = 0;
};

}  // namespace lr
