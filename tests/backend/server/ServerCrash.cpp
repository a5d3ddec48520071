// The crash rounds: a model of what was sent and what was answered per player, checked after each kill.
#include "backend/server/ServerCrash.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <regex>
#include <thread>
#include <vector>

#include "GameData/ENC_DEC.h"
#include "GameData/Json.h"
#include "backend/server/HttpsClient.h"
#include "backend/server/TestServer.h"
#include "backend/server/TestSupport.h"

namespace backend::test {

namespace {

constexpr int kPlayers = 12;
constexpr int kClients = 8;

// Bounds for what the store may hold after a kill: the Acked values are the floor and the Sent
// values the ceiling. Clients share each entry, so the fields are changed under Mutex.
struct PlayerModel {
  std::mutex Mutex;
  std::int64_t SentTickets = 0;   // every ticket of every update sent, answered or not
  std::int64_t AckedTickets = 0;  // those of updates answered 200
  std::int32_t SentBalls = 0;     // the largest total sent
  std::int32_t AckedBalls = 0;    // the largest total answered 200
  // Goes up by one per update and is kept across rounds, so each update of a player carries a
  // larger total than the one before it.
  std::int32_t NextBalls = 0;
};

// Unset, non-numeric, zero or negative values all give 3 rounds.
int Rounds() {
  const char* text = std::getenv("LR_CRASH_ROUNDS");
  const int rounds = text != nullptr ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 3;
}

}  // namespace

// Runs the server against one store for several rounds, kills it under load each time, then
// reopens the store and compares every player with the model. Store and model both carry over, so
// a later round also checks what earlier ones left.
void ExpectAnsweredUpdatesSurviveKills(const CrashRunOptions& options) {
  TempDir dir;
  const CertificatePaths pki = MakeTestCertificates(dir.Path());
  const std::string key = RandomSecret();
  std::string iv = RandomSecret();
  while (iv == key) iv = RandomSecret();
  // The test process seals its envelopes with the same key and iv that the server reads from the
  // config below.
  GameData::ENC_DEC::Configure(key, iv);
  const std::string config = (dir.Path() / "server.toml").string();
  // Port 0 lets the system pick a free port, which each round reads back from the server's first
  // output line.
  WriteFile(config, "[server]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 4\nrate_per_second = 0\n"
                    "access_log = \"errors\"\ncert_file = \"" + pki.CertFile.string() + "\"\nkey_file = \"" +
                        pki.KeyFile.string() + "\"\n[payload]\nkey = \"" + key + "\"\niv = \"" + iv + "\"\n" +
                        // Every update is to be stored: the hour's tickets of these busy players would run out.
                        "[trust]\ntickets_per_hour = 1000000000000\n" + options.StoreToml);
  {
    // The inner scope destroys this store before the first server starts.
    std::unique_ptr<Store> store = options.OpenStore();
    for (int p = 0; p < kPlayers; ++p)
      ASSERT_EQ(store->Register("crash-" + std::to_string(p), "Crash " + std::to_string(p), 5),
                RegisterOutcome::Registered);
  }
  std::vector<PlayerModel> model(kPlayers);
  std::mt19937 random(std::random_device{}());

  for (int round = 0, rounds = Rounds(); round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    lr::test::ProcessOptions processOptions;
    processOptions.Environment = options.Environment;
    ChildProcess server({options.ServerExe, "--config", config}, processOptions);
    ASSERT_TRUE(server.Started());
    std::smatch match;
    const std::string line = server.ReadLine();
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:([0-9]+))"))) << line << server.Err();
    const std::string url = "https://127.0.0.1:" + match[1].str() + "/api/Game/Update";

    std::atomic<bool> killed{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        HttpsClient client(pki.CaFile.string());
        // Seeds differ per round and client: round 2, client 3 gives 203.
        std::mt19937 pick(static_cast<unsigned>(round * 100 + c));
        for (;;) {
          // Several clients update the same players at once, as overlapping calls of one game do.
          PlayerModel& player = model[pick() % kPlayers];
          const int index = static_cast<int>(&player - model.data());
          const int tickets = 1 + static_cast<int>(pick() % 5);
          std::int32_t balls = 0;
          {
            // Counted as sent before the request goes out, because the kill can fall after the
            // server stored it but before the answer arrives. The lock ends before Post, so
            // updates of one player can overlap.
            std::lock_guard lock(player.Mutex);
            balls = ++player.NextBalls;
            player.SentTickets += tickets;
            player.SentBalls = std::max(player.SentBalls, balls);
          }
          GameData::PlayerData update;
          update.PlayerId = "crash-" + std::to_string(index);
          update.Energy = 5;
          update.Balls = balls;
          update.Tickets = tickets;
          const HttpAnswer answer = client.Post(url, TestServer::Envelope(GameData::ToJson(update)));
          if (answer.Status == 200) {
            std::lock_guard lock(player.Mutex);
            player.AckedTickets += tickets;
            // Answers can arrive out of order: if total 7 is answered before 6, the maximum keeps
            // 7.
            player.AckedBalls = std::max(player.AckedBalls, balls);
            ++answered;
          } else if (killed) {
            // This update stays in the Sent values only, so the checks accept it stored or not.
            return;
          } else {
            ADD_FAILURE() << "an update before the kill got " << answer.Status << " " << answer.Error << answer.Body;
            return;
          }
        }
      });
    }
    // Killed at a different moment each round, once updates are flowing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 600));
    // Set before the signal, so a client whose request fails from the kill already sees it and
    // does not report a failure.
    killed = true;
    server.Signal(SIGKILL);
    // After the joins no thread touches the model, so the checks below read it without locking.
    for (std::thread& client : clients) client.join();
    const ProcessResult ended = server.Wait();
    EXPECT_EQ(ended.Signal, SIGKILL) << "the server ended before the kill: " << ended.Err;
    EXPECT_GT(answered.load(), 0) << "no update was answered before the kill";

    const std::string problems = options.IntegrityProblems();
    EXPECT_EQ(problems, "");
    std::unique_ptr<Store> store = options.OpenStore();
    for (int p = 0; p < kPlayers; ++p) {
      const std::optional<PlayerRecord> stored = store->FindPlayer("crash-" + std::to_string(p));
      ASSERT_TRUE(stored);
      const PlayerModel& m = model[static_cast<std::size_t>(p)];
      SCOPED_TRACE("player " + std::to_string(p));
      // With 40 tickets answered and one update of 3 unanswered, 40 to 43 passes; 39 means a loss,
      // 44 something counted twice.
      EXPECT_GE(stored->Tickets, m.AckedTickets) << "an answered update is missing";
      EXPECT_LE(stored->Tickets, m.SentTickets) << "tickets that were never sent";
      EXPECT_GE(stored->Balls, m.AckedBalls) << "an answered ball total is missing";
      EXPECT_LE(stored->Balls, m.SentBalls);
    }
    // Failures recorded by client threads count here too, and the next round would start from a
    // store already known to be wrong.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace backend::test
