// The headless host's simulated clock: real-time delays count the engine's unscaled time, and an HTTP
// answer lands in the frame after its request, however long the exchange takes in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpsServer.h"

namespace lr::test {
namespace {

using namespace std::chrono_literals;

// Frames at 60 a second: unscaled time reaches t in frame round(t * 60).
int FrameOfCompletion(HeadlessHost& host, const Task<void>& task, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    host.Frame();
    if (task.IsDone()) return frame;
  }
  return -1;
}

TEST(HeadlessClock, RealTimeDelaysCountUnscaledFrameTimeNotTheWallClock) {
  Engine engine;
  HeadlessHost host(engine);
  Time::SetTimeScale(0.0f);  // a paused game: real time goes on
  const struct {
    int Milliseconds;
    int Frame;
  } cases[] = {{0, 1}, {16, 1}, {17, 2}, {500, 30}, {1000, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Milliseconds);
    const auto wallStart = std::chrono::steady_clock::now();
    const Task<void> delay = engine.RealTimeDelay(c.Milliseconds);
    EXPECT_FALSE(delay.IsDone());
    EXPECT_EQ(FrameOfCompletion(host, delay, 200), c.Frame);
    // Frames ran as fast as they could: a second of delay took far less than a second.
    if (c.Milliseconds == 1000) {
      EXPECT_LT(std::chrono::steady_clock::now() - wallStart, 900ms);
    }
  }
}

TEST(HeadlessClock, DelaysCompleteByDueTimeAndEqualOnesInTheOrderAskedFor) {
  Engine engine;
  HeadlessHost host(engine);
  std::vector<int> order;
  auto wait = [&](int ms, int tag) -> Task<void> {
    co_await engine.RealTimeDelay(ms);
    order.push_back(tag);
  };
  wait(40, 1);
  wait(20, 2);
  wait(40, 3);
  wait(35, 4);  // due in the same frame as the 40 ms ones (frame 3 ends at 50 ms), but earlier
  for (int i = 0; i < 2; ++i) host.Frame();
  EXPECT_EQ(order, (std::vector<int>{2}));
  host.Frame();
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST(HeadlessClock, WithoutTheHostDelaysGoBackToTheWallClock) {
  Engine engine;
  { HeadlessHost host(engine); }
  const Task<void> delay = engine.RealTimeDelay(50);
  engine.RunFrames(3, 1.0f);  // three seconds of frame time, at once
  EXPECT_FALSE(delay.IsDone());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(engine.RunUntil([&] { return delay.IsDone(); }, 0.0f, 10'000'000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(HeadlessClock, AnHttpAnswerLandsInTheFrameAfterItsRequestHoweverSlowTheExchange) {
  HttpClient::SetDefaultOptions({});
  HttpClient::SetDefaultCaFile(TestCertificates::Shared().CaFile);
  TestHttpsServer server;
  server.Answer("/fast", {.Body = "{}"});
  server.Answer("/slow", {.Body = "{}", .Delay = 400ms});
  Engine engine;
  HeadlessHost host(engine);
  for (const char* path : {"/fast", "/slow", "/fast"}) {
    SCOPED_TRACE(path);
    Task<HttpResult> answer;
    {
      HttpClient client;
      answer = client.Post(server.BaseUrl() + path, "{}");
    }
    ASSERT_TRUE(host.Frame());
    ASSERT_TRUE(answer.IsDone());
    EXPECT_TRUE(answer.Result().Succeeded());
  }
  // With no exchange in flight, frames don't wait.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) host.Frame();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace lr::test
