// The group-commit queue on its own, with batch runners of the test's: every caller gets the outcome or
// the error of its own update, whatever batch it lands in and however the callers wake each other.
#include "backend/store/UpdateQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using backend::ProfileUpdate;
using backend::StoreError;
using backend::UpdateOutcome;
using backend::UpdateQueue;

constexpr int kCallers = 32;
constexpr int kCallsEach = 200;

// Runs `call(thread, i)` kCallsEach times on each of kCallers threads at once.
template <typename Call>
void FromManyThreads(Call call) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kCallers; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) call(t, i);
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(UpdateQueue, EveryCallerGetsTheOutcomeOfItsOwnUpdate) {
  // The outcome depends on the update, so a caller woken with another's result shows.
  UpdateQueue queue([](const std::vector<UpdateQueue::Pending*>& batch) {
    for (UpdateQueue::Pending* pending : batch)
      pending->Outcome = pending->Update->Balls % 3 == 0 ? UpdateOutcome::UnknownPlayer : UpdateOutcome::Updated;
    // A commit takes a while, so that callers pile up into batches of many.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  std::mutex mutex;
  int wrong = 0;
  FromManyThreads([&](int t, int i) {
    const ProfileUpdate update{"p" + std::to_string(t), 1, t * kCallsEach + i, 0};
    const UpdateOutcome expected = update.Balls % 3 == 0 ? UpdateOutcome::UnknownPlayer : UpdateOutcome::Updated;
    if (queue.Apply(update) != expected) {
      std::lock_guard<std::mutex> lock(mutex);
      ++wrong;
    }
  });
  EXPECT_EQ(wrong, 0);
  const backend::UpdateBatchCounts counts = queue.Counts();
  EXPECT_EQ(counts.Updates, static_cast<std::uint64_t>(kCallers * kCallsEach));
  // Batches of one would mean every caller waited for a commit of its own.
  EXPECT_LT(counts.Commits * 4, counts.Updates);
}

TEST(UpdateQueue, AFailedBatchFailsItsCallersOnlyAndTheQueueGoesOn) {
  // A batch holding a "bad" update fails as a whole, as one transaction would. The runner notes which
  // updates were in a failed batch, so each caller's result can be checked against its own batch.
  std::mutex mutex;
  std::map<std::string, bool> inFailedBatch;
  UpdateQueue queue([&](const std::vector<UpdateQueue::Pending*>& batch) {
    bool fails = false;
    for (UpdateQueue::Pending* pending : batch) fails = fails || pending->Update->PlayerId.starts_with("bad");
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (UpdateQueue::Pending* pending : batch) inFailedBatch[pending->Update->PlayerId] = fails;
    }
    if (fails) throw StoreError("the batch failed");
    for (UpdateQueue::Pending* pending : batch) pending->Outcome = UpdateOutcome::Updated;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  });
  std::map<std::string, bool> failed;
  FromManyThreads([&](int t, int i) {
    const std::string id = (i % 17 == 5 && t % 4 == 0 ? "bad-" : "good-") + std::to_string(t) + "-" + std::to_string(i);
    bool threw = false;
    try {
      EXPECT_EQ(queue.Apply({id, 1, i, 1}), UpdateOutcome::Updated);
    } catch (const StoreError&) {
      threw = true;
    }
    std::lock_guard<std::mutex> lock(mutex);
    failed[id] = threw;
  });

  std::vector<std::string> wrong;
  for (const auto& [id, threw] : failed) {
    if (threw != inFailedBatch.at(id) || (id.starts_with("bad") && !threw)) wrong.push_back(id);
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " callers got another batch's result, the first " << (wrong.empty() ? std::string() : wrong.front());
  EXPECT_EQ(queue.Apply({"good-after", 1, 1, 1}), UpdateOutcome::Updated);
}

}  // namespace
