// Whether the application has the user's attention: a window host reports losing it (another window
// took the focus, the window was minimised) and getting it back, as a phone reports going to the
// background. Listeners go with their owner. Main thread only. Depends on core's Ref only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace lr {

class ApplicationFocus {
 public:
  using Listener = std::function<void(bool focused)>;

  static bool Focused() { return focused; }

  // Called by hosts (and by scripts playing a lost focus); listeners hear only changes.
  static void Notify(bool value) {
    if (value == focused) return;
    focused = value;
    auto snapshot = listeners;
    for (const auto& entry : snapshot)
      if (!entry.Owner.expired()) entry.Call(value);
    std::erase_if(listeners, [](const Entry& e) { return e.Owner.expired(); });
  }

  static void Listen(const Object& owner, Listener listener) {
    std::erase_if(listeners, [](const Entry& e) { return e.Owner.expired(); });
    listeners.push_back({owner.LifeHandle(), std::move(listener)});
  }

 private:
  struct Entry {
    std::weak_ptr<const bool> Owner;
    Listener Call;
  };
  static inline bool focused = true;
  static inline std::vector<Entry> listeners;
};

}  // namespace lr
