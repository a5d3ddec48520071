// The service thread: work runs off the main thread, in due order, only inside the frame that reaches its
// due point, and what it writes is in place when that frame goes on.
#include "platform/push/ServiceThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace lr::test {
namespace {

constexpr float kFrame = 0.25f;

TEST(ServiceThread, RunsWorkInDueOrderInTheFrameThatReachesIt) {
  Engine engine;
  auto thread = ServiceThread::ForCurrentEngine();
  EXPECT_EQ(ServiceThread::ForCurrentEngine(), thread) << "one thread per engine";
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> ran;  // written on the service thread, read here between frames
  bool offMain = true;
  auto note = [&](std::string what) {
    return [&, what] {
      offMain = offMain && std::this_thread::get_id() != mainThread;
      ran.push_back(what + "@" + std::to_string(engine.FrameCount()));
    };
  };
  thread->PostAfter(0.5, note("b"));
  thread->PostAfter(0.25, note("a"));
  thread->PostAfter(0.5, note("c"));  // same due point as b: after it
  // Work that posts more work due at once: it runs in the same delivery.
  thread->PostAfter(0.75, [&, thread] {
    ran.push_back("d@" + std::to_string(engine.FrameCount()));
    thread->PostAfter(0, note("e"));
  });
  engine.RunFrames(4, kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"a@1", "b@2", "c@2", "d@3", "e@3"}));
  EXPECT_TRUE(offMain);
}

TEST(ServiceThread, WorkWaitsForTheNextFrameEvenWhenAlreadyDue) {
  Engine engine;
  auto thread = ServiceThread::ForCurrentEngine();
  engine.Frame(kFrame);
  bool ran = false;
  thread->PostAfter(0, [&] { ran = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ran) << "work runs only while a frame waits for it";
  engine.Frame(kFrame);
  EXPECT_TRUE(ran);
}

TEST(ServiceThread, ANewEngineGetsItsOwnThreadOnItsOwnClock) {
  std::shared_ptr<ServiceThread> first;
  {
    Engine engine;
    engine.RunFrames(8, kFrame);
    first = ServiceThread::ForCurrentEngine();
    EXPECT_DOUBLE_EQ(first->Now(), 2.0);
  }
  Engine engine;
  auto second = ServiceThread::ForCurrentEngine();
  EXPECT_NE(second, first);
  EXPECT_DOUBLE_EQ(second->Now(), 0.0);
}

}  // namespace
}  // namespace lr::test
