// Group commit of profile updates, shared by both stores: callers queue their update and wait; a writer
// thread of the queue's own takes everything queued, has the store apply it in one transaction, and wakes
// the callers. The per-commit cost (locks, the log's header, a durable store's flush) is shared by the
// batch while each caller still gets its own outcome. Standard library only.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/store/Store.h"

namespace backend {

class UpdateQueue {
 public:
  // One queued update: the batch runner reads Update and sets Outcome, or Error for a failure.
  class Pending {
   public:
    explicit Pending(const ProfileUpdate& update) : Update(&update) {}
    const ProfileUpdate* Update;
    UpdateOutcome Outcome = UpdateOutcome::UnknownPlayer;
    std::exception_ptr Error;

   private:
    friend class UpdateQueue;
    void Finish();
    // The caller's own, so that finishing one update touches only its caller. Done is set under Lock, and
    // whoever sets it touches nothing of this update afterwards: the caller may return at once.
    std::mutex Lock;
    std::condition_variable Ready;
    bool Done = false;
    std::array<Pending*, 2> Next{};  // callers this one wakes once it is woken itself
  };

  // Runs on the writer thread, one batch (never empty) at a time, in the order the updates were queued.
  using BatchRunner = std::function<void(const std::vector<Pending*>& batch)>;

  explicit UpdateQueue(BatchRunner runner);
  // Applies what is queued, then stops the writer.
  ~UpdateQueue();
  UpdateQueue(const UpdateQueue&) = delete;
  UpdateQueue& operator=(const UpdateQueue&) = delete;

  // Blocks until the batch holding this update has been run; rethrows its error.
  UpdateOutcome Apply(const ProfileUpdate& update);

  UpdateBatchCounts Counts() const;

 private:
  void Write();

  BatchRunner runner;
  std::mutex mutex;
  std::condition_variable waiting;
  std::vector<Pending*> pending;
  bool writerIdle = false;
  bool stopping = false;
  std::atomic<std::uint64_t> batches{0};
  std::atomic<std::uint64_t> updates{0};
  std::thread writer;  // last: started when everything it uses exists
};

}  // namespace backend
