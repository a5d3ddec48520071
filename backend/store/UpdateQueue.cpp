#include "backend/store/UpdateQueue.h"

#include <utility>

namespace backend {

void UpdateQueue::Pending::Finish() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Done = true;
  }
  Ready.notify_one();
}

UpdateQueue::UpdateQueue(BatchRunner run) : runner(std::move(run)), writer(&UpdateQueue::Write, this) {}

UpdateQueue::~UpdateQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  waiting.notify_one();
  writer.join();
}

UpdateOutcome UpdateQueue::Apply(const ProfileUpdate& update) {
  Pending mine(update);
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(&mine);
    // Under load the writer is busy and collects this update after its current batch without a wake-up.
    if (writerIdle) waiting.notify_one();
  }
  std::array<Pending*, 2> next{};
  {
    std::unique_lock<std::mutex> lock(mine.Lock);
    mine.Ready.wait(lock, [&] { return mine.Done; });
    next = mine.Next;
  }
  // Each woken caller wakes two more. Waking a whole batch one by one kept the writer from its next commit
  // for a few microseconds per update, which under load was the largest share of its time.
  for (Pending* other : next) {
    if (other != nullptr) other->Finish();
  }
  if (mine.Error) std::rethrow_exception(mine.Error);
  return mine.Outcome;
}

void UpdateQueue::Write() {
  std::vector<Pending*> batch;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    writerIdle = true;
    waiting.wait(lock, [this] { return stopping || !pending.empty(); });
    writerIdle = false;
    if (pending.empty()) return;  // stopping, and nobody waits
    batch.clear();
    batch.swap(pending);
    lock.unlock();
    try {
      runner(batch);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      for (Pending* update : batch) update->Error = error;
    }
    batches.fetch_add(1, std::memory_order_relaxed);
    updates.fetch_add(batch.size(), std::memory_order_relaxed);
    // The batch's callers wake each other as a binary tree rooted at the first, so the writer wakes one.
    // Every caller in it is still waiting, so all of them are alive until woken.
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const std::size_t left = 2 * i + 1;
      batch[i]->Next = {left < batch.size() ? batch[left] : nullptr,
                        left + 1 < batch.size() ? batch[left + 1] : nullptr};
    }
    batch.front()->Finish();
    lock.lock();
  }
}

UpdateBatchCounts UpdateQueue::Counts() const {
  return {batches.load(std::memory_order_relaxed), updates.load(std::memory_order_relaxed)};
}

}  // namespace backend
