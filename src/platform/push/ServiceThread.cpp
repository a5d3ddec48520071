#include "platform/push/ServiceThread.h"

#include <chrono>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace lr {

namespace {
// A handler that has not returned after this long is reported and the frame goes on without it.
constexpr auto kDeliveryPatience = std::chrono::seconds(5);

struct Binding {
  std::weak_ptr<MainThreadQueue> engineQueue;  // identifies the engine: a new engine has a new queue
  std::shared_ptr<ServiceThread> thread;
};
Binding& CurrentBinding() {
  static Binding binding;
  return binding;
}
}  // namespace

ServiceThread::ServiceThread() : worker([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  // The last owner may be a handler on the thread itself; it can't wait for its own end.
  if (OnThisThread()) worker.detach();
  else worker.join();
}

std::shared_ptr<ServiceThread> ServiceThread::ForCurrentEngine() {
  if (!Engine::HasCurrent()) throw std::logic_error("a platform service needs a running engine");
  Engine& engine = Engine::Current();
  Binding& binding = CurrentBinding();
  if (binding.thread && binding.engineQueue.lock() == engine.Queue()) return binding.thread;

  auto thread = std::make_shared<ServiceThread>();
  thread->handed = engine.UnscaledTime();
  std::weak_ptr<ServiceThread> weak = thread;
  engine.AddSystem(FramePhase::Input, [weak, &engine](float) {
    if (auto t = weak.lock()) t->Advance(engine.UnscaledTime());
  });
  binding.engineQueue = engine.Queue();
  binding.thread = thread;
  return thread;
}

void ServiceThread::PostAt(double dueTime, std::function<void()> work) {
  {
    std::lock_guard lock(mutex);
    pending.emplace(std::pair{dueTime, nextSequence++}, std::move(work));
  }
  changed.notify_all();
}

void ServiceThread::PostAfter(double delay, std::function<void()> work) {
  double due;
  {
    std::lock_guard lock(mutex);
    due = handed + (delay > 0 ? delay : 0);
  }
  PostAt(due, std::move(work));
}

double ServiceThread::Now() const {
  std::lock_guard lock(mutex);
  return handed;
}

void ServiceThread::Advance(double now) {
  std::unique_lock lock(mutex);
  if (now > handed) handed = now;
  // Most frames have nothing due: no hand-over then.
  if (pending.empty() || pending.begin()->first.first > handed) return;
  delivering = true;
  changed.notify_all();
  if (!changed.wait_for(lock, kDeliveryPatience, [this] { return !delivering; })) {
    Log::Error("A platform service's notification handler is still running after 5 s; the frame goes on.");
  }
}

void ServiceThread::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return stopping || delivering; });
    if (stopping) return;
    // Work runs only while the frame waits in Advance, so handlers never run beside the main thread.
    while (delivering && !stopping) {
      auto first = pending.begin();
      if (first == pending.end() || first->first.first > handed) {
        delivering = false;
        changed.notify_all();
        break;
      }
      auto work = std::move(first->second);
      pending.erase(first);
      lock.unlock();
      Guarded(work);
      work = nullptr;  // captured state goes here, outside the lock
      lock.lock();
    }
  }
}

}  // namespace lr
