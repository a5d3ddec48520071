// Whether the application has the user's attention: a window host reports losing it (another window
// took the focus, the window was minimised) and getting it back, as a phone reports going to the
// background. Listeners go with their owner. Main thread only. Depends on core's Ref only.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/OwnedListeners.h"

namespace lr {

class ApplicationFocus {
 public:
  using Listener = std::function<void(bool focused)>;

  static bool Focused() { return focused; }

  // Called by hosts (and by scripts playing a lost focus); listeners hear only changes.
  static void Notify(bool value) {
    if (value == focused) return;
    focused = value;
    listeners.Call(value);
  }

  static void Listen(const Object& owner, Listener listener) { listeners.Add(owner, std::move(listener)); }

 private:
  static inline bool focused = true;
  static inline OwnedListeners<bool> listeners;
};

}  // namespace lr
