// The background thread on which a platform service (advertising, push messaging) delivers its
// notifications, as the real services do. Work is posted with a due point on the engine's unscaled clock.
// The engine's frame hands the thread its unscaled time in the input phase and waits while the thread runs
// everything due by then, so
//  - a delay counts the engine's unscaled time, not the wall clock (a headless run is repeatable);
//  - each notification arrives in a known frame, before that frame's main-thread queue and physics steps;
//  - what a handler writes is in place (and visible to the main thread) when the frame goes on.
// Post from any thread; the rest is main thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace lr {

class ServiceThread {
 public:
  ServiceThread();
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  // The thread that serves the current engine: made and hooked into its frame on first use, and replaced
  // when another engine has become current.
  static std::shared_ptr<ServiceThread> ForCurrentEngine();

  // Runs work on the service thread once the handed time has reached dueTime; equal due points run in the
  // order posted. Work posted while delivering runs in the same delivery when it is already due.
  void PostAt(double dueTime, std::function<void()> work);
  // The same, delay seconds after the time handed last (the current frame's unscaled time).
  void PostAfter(double delay, std::function<void()> work);

  // The unscaled time handed last.
  double Now() const;
  // Whether the caller is the service thread (handlers use it in tests and checks).
  bool OnThisThread() const { return std::this_thread::get_id() == worker.get_id(); }

  // Hands the thread the time and waits until everything due by then has run. Called by the frame.
  void Advance(double now);

 private:
  void Run();

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> pending;
  std::uint64_t nextSequence = 0;
  double handed = 0;
  bool delivering = false;
  bool stopping = false;
  std::thread worker;
};

}  // namespace lr
