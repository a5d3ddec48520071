// A list of listeners that each go with their owner: a listener whose owner has been destroyed is never
// called again and is dropped. Calls go over a snapshot, so listeners added meanwhile hear the next call.
// Main thread only. Depends on core's Ref only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace lr {

template <class... Args>
class OwnedListeners {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(const Object& owner, Listener listener) {
    DropGone();
    entries.push_back({owner.LifeHandle(), std::move(listener)});
  }

  // False when no live listener heard it.
  bool Call(Args... args) {
    DropGone();
    if (entries.empty()) return false;
    auto snapshot = entries;
    for (const auto& entry : snapshot)
      if (!entry.Owner.expired()) entry.Call(args...);
    return true;
  }

 private:
  struct Entry {
    std::weak_ptr<const bool> Owner;
    Listener Call;
  };
  void DropGone() {
    std::erase_if(entries, [](const Entry& e) { return e.Owner.expired(); });
  }
  std::vector<Entry> entries;
};

}  // namespace lr
