// The queue through which background work continues on the main thread. Posting is safe from any
// thread; the frame loop drains it once a frame. Depends on nothing else of ours.
#pragma once

#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace lr {

class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;
  ~MainThreadQueue();

  void Post(std::function<void()> work);
  // Runs what was posted before the call; work posted while draining waits for the next drain.
  std::size_t Drain();
  // Background operations that will post a continuation.
  void BeginOperation();
  void EndOperation();
  std::size_t OutstandingOperations() const;
  // Waits until no operation is outstanding and the queue is empty, draining it; false on time-out.
  bool DrainUntilIdle(double timeoutSeconds);

  // Work on a real background thread whose answer the game awaits (an HTTP exchange). A host that runs
  // on a simulated clock waits for it before it starts the next frame, so the answer lands in a frame
  // that the inputs alone decide. Any thread.
  void BeginBackgroundWork();
  void EndBackgroundWork();
  // Waits until no background work is running (what it posted stays for the next drain); false on time-out.
  bool WaitForBackgroundWork(double timeoutSeconds);

  // How an outstanding operation is called off when its engine closes (from the main thread; the
  // canceller may wait briefly for the operation's own thread). Removable from any thread.
  std::uint64_t AddCanceller(std::function<void()> cancel);
  void RemoveCanceller(std::uint64_t id);
  // Calls off every operation that registered a canceller.
  void CancelOperations();

  // A task frame suspended until work posted here resumes it. forget takes the frame out of whatever
  // would resume it; it runs (and the frame is destroyed) if the queue closes first. Main thread only.
  void Park(std::coroutine_handle<> frame, std::function<void()> forget);
  void Unpark(std::coroutine_handle<> frame);
  std::size_t ParkedFrames() const;

  // After closing, posted work is dropped and every parked frame is destroyed (its locals' destructors
  // run), since nothing will resume it any more.
  void Close();
  bool Closed() const;

 private:
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> items;
  std::size_t outstanding = 0;
  std::size_t backgroundWork = 0;
  bool closed = false;
  std::map<std::uint64_t, std::function<void()>> cancellers;
  std::uint64_t nextCanceller = 1;
  std::map<void*, std::function<void()>> parked;
};

}  // namespace lr
