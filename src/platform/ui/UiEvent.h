// A widget's list of listeners: those the scene configured (persistent) and those added at run time.
// Main thread only. Depends on core's log only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace lr {

enum class ListenerId : std::uint64_t { None = 0 };

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Run-time listeners: RemoveAll takes them away.
  ListenerId Add(Listener listener) { return Push(runtime, std::move(listener), nullptr); }
  // A run-time listener that goes with its owner: once the owner is marked for destruction it is never
  // called again (and its entry is dropped at the next Add once the owner is gone). The form game
  // components use.
  ListenerId Add(const Object& owner, Listener listener) { return Push(runtime, std::move(listener), &owner); }
  // Scene-configured listeners: only Remove(id) takes one away.
  ListenerId AddPersistent(Listener listener) { return Push(persistent, std::move(listener), nullptr); }
  ListenerId AddPersistent(const Object& owner, Listener listener) {
    return Push(persistent, std::move(listener), &owner);
  }

  // Either kind; false when no listener has the id.
  bool Remove(ListenerId id) { return Erase(runtime, id) || Erase(persistent, id); }
  void RemoveAll() { runtime.clear(); }

  std::size_t RuntimeCount() const { return runtime.size(); }
  std::size_t PersistentCount() const { return persistent.size(); }

  // Persistent listeners first, then run-time ones, each list in the order added. The calls go over
  // a snapshot, so listeners removed or added meanwhile don't change this invocation; one that throws
  // is logged and the rest still run.
  void Invoke(Args... args) const {
    std::vector<Entry> snapshot;
    snapshot.reserve(persistent.size() + runtime.size());
    snapshot.insert(snapshot.end(), persistent.begin(), persistent.end());
    snapshot.insert(snapshot.end(), runtime.begin(), runtime.end());
    for (const auto& e : snapshot) {
      // Checked at each call: an earlier listener may have destroyed a later one's owner.
      if (e.Gone()) continue;
      Guarded([&] { (*e.Call)(args...); });
    }
  }

 private:
  struct Entry {
    ListenerId Id;
    std::shared_ptr<const Listener> Call;
    const Object* Owner = nullptr;  // read only while Life holds
    std::weak_ptr<const bool> Life;

    bool Freed() const { return Owner && Life.expired(); }
    bool Gone() const { return Owner && (Life.expired() || Owner->MarkedForDestruction()); }
  };

  ListenerId Push(std::vector<Entry>& list, Listener listener, const Object* owner) {
    DropFreed();
    const auto id = static_cast<ListenerId>(++lastId);
    list.push_back({id, std::make_shared<const Listener>(std::move(listener)), owner,
                    owner ? owner->LifeHandle() : std::weak_ptr<const bool>{}});
    return id;
  }
  void DropFreed() {
    for (auto* list : {&persistent, &runtime}) std::erase_if(*list, [](const Entry& e) { return e.Freed(); });
  }
  static bool Erase(std::vector<Entry>& list, ListenerId id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.Id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  }

  std::vector<Entry> persistent;
  std::vector<Entry> runtime;
  std::uint64_t lastId = 0;
};

}  // namespace lr
