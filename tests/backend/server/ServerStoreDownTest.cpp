// PostgreSQL stopped under a load of updates, on a cluster of this test's own: the server answers 503 at
// once (never hangs, never crashes), the health check says the store is down, and when the database is
// back the server recovers by itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "GameData/Json.h"
#include "backend/server/HttpsClient.h"
#include "backend/server/TestServer.h"

namespace backend::test {
namespace {

using Clock = std::chrono::steady_clock;

ProcessResult Cluster(const std::string& verb) {
  std::vector<std::string> argv = {LR_PG_CLUSTER_SCRIPT, verb, LR_PG_DOWN_DIR};
  if (verb == "start") argv.push_back(LR_PG_DOWN_PORT);
  lr::test::ProcessOptions options;
  options.Timeout = std::chrono::seconds(120);
  return ChildProcess::Run(argv, options);
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(ServerStoreDownTest, AnswersUnavailableWhileTheDatabaseIsDownAndRecovers) {
  const ProcessResult started = Cluster("start");
  ASSERT_EQ(started.ExitCode, 0) << started.Err;
  const std::string connInfo = Trim(started.Out);
  struct StopAtEnd {
    ~StopAtEnd() { Cluster("stop"); }
  } stopAtEnd;

  TestServerOptions options;
  options.CustomStore = OpenPostgresStore(connInfo);
  options.CustomStore->Register("down-1", "Down " + RandomSecret(), 5);  // the cluster outlives test runs
  // Every update adds a ticket, far more than an hour allows, and this test is about the database alone.
  options.TicketsPerHour = 1'000'000'000'000;
  TestServer server(std::move(options));
  const std::string update = server.Url("/api/Game/Update");
  GameData::PlayerData data;
  data.PlayerId = "down-1";
  data.Energy = 5;
  data.Tickets = 1;
  const std::string body = TestServer::Envelope(GameData::ToJson(data));

  // A steady load of updates throughout; each answer is counted by status, with the slowest one.
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<long, int> statuses;
  Clock::duration slowest{};
  std::vector<std::thread> load;
  for (int c = 0; c < 4; ++c) {
    load.emplace_back([&] {
      HttpsClient client(server.CaFile());
      while (!stop) {
        const Clock::time_point sent = Clock::now();
        const HttpAnswer answer = client.Post(update, body);
        std::lock_guard lock(mutex);
        ++statuses[answer.Status];
        slowest = std::max(slowest, Clock::now() - sent);
      }
    });
  }
  HttpsClient monitor(server.CaFile());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(monitor.Get(server.Url("/healthz")).Status, 200);

  const ProcessResult stopped = Cluster("stop");
  ASSERT_EQ(stopped.ExitCode, 0) << stopped.Err;
  const HttpAnswer down = monitor.Get(server.Url("/healthz"));
  EXPECT_EQ(down.Status, 503);
  EXPECT_THAT(down.Body, ::testing::HasSubstr("\"store\":false"));
  EXPECT_EQ(monitor.Post(update, body).Status, 503);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  ASSERT_EQ(Cluster("start").ExitCode, 0);
  const Clock::time_point back = Clock::now();
  long health = 0;
  while ((health = monitor.Get(server.Url("/healthz")).Status) != 200 && Clock::now() - back < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(health, 200) << "the server did not find the database again";
  EXPECT_EQ(monitor.Post(update, body).Status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop = true;
  for (std::thread& t : load) t.join();

  std::lock_guard lock(mutex);
  EXPECT_GT(statuses[200], 0);
  EXPECT_GT(statuses[503], 0) << "the load never met the stopped database";
  for (const auto& [status, count] : statuses) EXPECT_TRUE(status == 200 || status == 503) << status << " x " << count;
  EXPECT_LT(slowest, std::chrono::seconds(5)) << "a call waited for the database instead of failing";
}

}  // namespace
}  // namespace backend::test
