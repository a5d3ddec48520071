// The handler list of a platform service's notification or event (the service thread raises them).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace lr {

// A platform service's event: its handlers, called in the order added. Adding and raising are safe from any thread;
// a raise goes over a snapshot, so handlers added meanwhile wait for the next one.
template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void Add(Handler handler) {
    std::lock_guard lock(mutex);
    handlers.push_back(std::make_shared<Handler>(std::move(handler)));
  }
  void Clear() {
    std::lock_guard lock(mutex);
    handlers.clear();
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex);
    return handlers.size();
  }
  void Raise(Args... args) const;

 private:
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Handler>> handlers;
};

template <class... Args>
void ServiceEvent<Args...>::Raise(Args... args) const {
  std::vector<std::shared_ptr<Handler>> snapshot;
  {
    std::lock_guard lock(mutex);
    snapshot = handlers;
  }
  // A handler that throws is logged; the others still run and the service thread goes on.
  for (const auto& h : snapshot) Guarded([&] { (*h)(args...); });
}

}  // namespace lr
