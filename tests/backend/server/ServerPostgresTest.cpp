// The server over HTTPS with the PostgreSQL store, each test in a schema of its own inside the test
// cluster's database (LR_TEST_PG, set by the "postgres" CTest fixture).
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <signal.h>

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
#include "backend/server/TestSupport.h"

#include "backend/config/Tuning.h"
#include "backend/server/ServerCrash.h"
#include "backend/server/ServerFlows.h"
#include "backend/server/TestServer.h"

namespace backend::test {
namespace {

// Runs the server against PostgreSQL, from one in-process server up to three separate processes.
// Each test creates a randomly named schema over an admin connection and passes the servers a
// connection string whose search path points there, so tests can share a database without seeing
// each other's rows. The fixture seeds the tuning values, starts a TestServer on that schema and
// drops the schema afterwards; the plain tests do the same steps themselves. Servers have to be
// stopped before their schema is dropped.
class ServerPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* info = std::getenv("LR_TEST_PG");
    ASSERT_TRUE(info && *info) << "LR_TEST_PG is not set: run through ctest, whose fixture starts the cluster";
    base = info;
    std::random_device random;
    // Two random numbers make a clash unlikely with another test, or with a schema that an
    // interrupted run left in the same database.
    schema = "server_test_" + std::to_string(random()) + "_" + std::to_string(random());
    pqxx::connection admin(base);
    pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);

    // The options part sets search_path when a session starts, so table names without a schema
    // resolve to this test's own on each connection opened with this string.
    std::unique_ptr<Store> store = OpenPostgresStore(base + " options='-csearch_path=" + schema + "'");
    // The defaults of all float keys are written before the server receives the store, so it
    // starts with a full set of tuning values.
    std::map<std::string, std::string> seed;
    for (const FloatTuningKey& k : kFloatTuningKeys) seed[std::string(k.Name)] = FormatTuningFloat(k.Default);
    store->SeedTuning(seed);
    TestServerOptions options;
    options.CustomStore = std::move(store);
    server = std::make_unique<TestServer>(std::move(options));
  }

  // GoogleTest calls this even after a fatal failure in SetUp. An empty name means that no schema
  // was made. The server goes first, because it owns the store whose connections use the schema.
  void TearDown() override {
    server.reset();
    if (schema.empty()) return;
    pqxx::connection admin(base);
    pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
  }

  std::string base;
  std::string schema;
  std::unique_ptr<TestServer> server;
};

TEST_F(ServerPostgresTest, GameFlow) { ExpectGameFlow(*server); }

TEST_F(ServerPostgresTest, RacingRegistrationsOfOneNickNameHaveOneWinner) {
  ExpectRacingRegistrationsHaveOneWinner(*server);
}

TEST_F(ServerPostgresTest, OverlappingUpdatesAllCount) { ExpectOverlappingUpdatesAllCount(*server); }

// Kill -9 of the server (not of the database) during updates: every answered update is committed.
TEST(ServerPostgresCrashTest, AnsweredUpdatesSurviveKillsOnPostgres) {
  const char* info = std::getenv("LR_TEST_PG");
  ASSERT_TRUE(info && *info) << "LR_TEST_PG is not set: run through ctest, whose fixture starts the cluster";
  const std::string base = info;
  std::random_device random;
  const std::string schema = "server_crash_" + std::to_string(random()) + "_" + std::to_string(random());
  pqxx::connection admin(base);
  pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);
  const std::string connInfo = base + " options='-csearch_path=" + schema + "'";

  CrashRunOptions options;
  options.ServerExe = LR_SERVER_EXE;
  options.StoreToml = "[store]\nkind = \"postgres\"\n";
  // The server process, OpenStore and the integrity check all use the same connection string, and
  // so look at the same schema.
  options.Environment = {"LR_STORE_CONNINFO=" + connInfo};
  options.OpenStore = [connInfo] { return OpenPostgresStore(connInfo); };
  // Opens its own connection on each call, independent of any Store, and returns the first problem
  // found.
  options.IntegrityProblems = [connInfo]() -> std::string {
    pqxx::connection check(connInfo);
    pqxx::nontransaction query(check);
    // Totals within their bounds and the unique keys holding (a broken index would let a duplicate in).
    if (query.exec("SELECT count(*) FROM players WHERE balls < 0 OR tickets < 0 OR energy < 0")[0][0].as<int>() != 0)
      return "negative totals";
    // The difference is zero only when every row has its own id: ids a, a, b give 3 - 2 = 1.
    if (query.exec("SELECT count(*) - count(DISTINCT player_id) FROM players")[0][0].as<int>() != 0) return "duplicate ids";
    return "";
  };
  ExpectAnsweredUpdatesSurviveKills(options);
  // A fatal assertion in the helper returns from the helper only, so the schema is still dropped
  // here.
  pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
}

// Two servers on one database, as behind a balancer, share each player's hour of energy: a unit gained
// through one counts on the other.
TEST_F(ServerPostgresTest, TwoServersShareTheHourOfEnergy) {
  // The fixture's server is not needed; only its schema is. Stopping it leaves the two servers
  // below as the only ones on this database schema.
  server.reset();
  const std::string connInfo = base + " options='-csearch_path=" + schema + "'";
  // Atomic because the servers read the clock from their own threads while the flow moves it.
  std::atomic<std::int64_t> now{1'800'000'000};
  auto start = [&] {
    TestServerOptions options;
    // Each server opens a store of its own, so what one knows of the other's updates has to come
    // through the database.
    options.CustomStore = OpenPostgresStore(connInfo);
    options.StartingEnergy = 0;
    options.EnergyPerHour = kFlowEnergyPerHour;
    options.Now = [&] { return now.load(); };
    return std::make_unique<TestServer>(std::move(options));
  };
  std::unique_ptr<TestServer> servers[] = {start(), start()};
  int current = 0;
  // The first switch gives servers[1], the second servers[0], and so on. Both stay running, so a
  // refusal after a switch shows that the hour is shared and not kept in one server's memory.
  ExpectEnergyAllowanceOverASlidingHour(*servers[0], [&]() -> TestServer& { return *servers[++current % 2]; }, now);
}

// Three server processes on one database, as behind a balancer: updates for the same players arrive through
// different servers, overlapping and out of order, and the store ends as a model of the answered updates
// says; a change made through one server shows on another's leaderboard within the configured cache age.
TEST(ServerInstancesTest, ServersSharingOneDatabaseAgree) {
  const char* info = std::getenv("LR_TEST_PG");
  ASSERT_TRUE(info && *info) << "LR_TEST_PG is not set: run through ctest, whose fixture starts the cluster";
  const std::string base = info;
  std::random_device random;
  const std::string schema = "server_instances_" + std::to_string(random()) + "_" + std::to_string(random());
  pqxx::connection admin(base);
  pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);
  const std::string connInfo = base + " options='-csearch_path=" + schema + "'";

  TempDir dir;
  const CertificatePaths pki = MakeTestCertificates(dir.Path());
  const std::string key = RandomSecret();
  std::string iv = RandomSecret();
  while (iv == key) iv = RandomSecret();
  // The envelopes are encoded in this process and decoded in the servers, so both sides need the
  // key and IV written to server.toml below.
  GameData::ENC_DEC::Configure(key, iv);
  constexpr int kCacheMs = 300;
  // All three processes read this one file. Port 0 lets each take a free port, which the test then
  // learns from its first output line.
  WriteFile(dir.Path() / "server.toml",
            "[server]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 2\nrate_per_second = 0\naccess_log = \"errors\"\n"
            "cert_file = \"" + pki.CertFile.string() + "\"\nkey_file = \"" + pki.KeyFile.string() + "\"\n[payload]\nkey = \"" +
                key + "\"\niv = \"" + iv + "\"\n[store]\nkind = \"postgres\"\n[game]\nleaderboard_size = 5\n"
                "leaderboard_cache_ms = " + std::to_string(kCacheMs) + "\n");
  lr::test::ProcessOptions processOptions;
  processOptions.Environment = {"LR_STORE_CONNINFO=" + connInfo};
  std::vector<std::unique_ptr<ChildProcess>> servers;
  std::vector<std::string> urls;
  for (int i = 0; i < 3; ++i) {
    servers.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{LR_SERVER_EXE, "--config", (dir.Path() / "server.toml").string()}, processOptions));
    // The match keeps iterators into line, so line has to live until the port has been copied out.
    // Reading the line also waits until the server is listening.
    std::smatch match;
    const std::string line = servers.back()->ReadLine();
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:([0-9]+))"))) << line;
    urls.push_back("https://127.0.0.1:" + match[1].str());
  }
  auto envelope = [](const std::string& inner) {
    GameData::SendREsData e;
    e.dataform = GameData::ENC_DEC::Encode(inner);
    return GameData::ToJson(e);
  };

  constexpr int kPlayers = 6;
  HttpsClient registrar(pki.CaFile.string());
  for (int p = 0; p < kPlayers; ++p) {
    // Registrations go round the servers: players 0 and 3 through the first, 1 and 4 through the
    // second, 2 and 5 through the third.
    const HttpAnswer answer = registrar.Post(urls[static_cast<std::size_t>(p) % urls.size()] + "/api/Game/Login",
        envelope(GameData::ToJson(GameData::SendData{"multi-" + std::to_string(p), "Multi " + std::to_string(p)})));
    ASSERT_EQ(answer.Status, 200) << answer.Body;
  }

  // What the store must hold for one player: the sum of the tickets and the highest ball total
  // among the answered updates. Each player has its own mutex.
  struct Model {
    std::mutex Mutex;
    std::int64_t Tickets = 0;
    std::int32_t Balls = 0;
  };
  // Sized at construction because a mutex can be neither copied nor moved, so the vector could not
  // grow later.
  std::vector<Model> model(kPlayers);
  std::vector<std::thread> clients;
  for (int c = 0; c < 6; ++c) {
    clients.emplace_back([&, c] {
      std::vector<std::unique_ptr<HttpsClient>> perServer;
      for (std::size_t s = 0; s < urls.size(); ++s) perServer.push_back(std::make_unique<HttpsClient>(pki.CaFile.string()));
      // A fixed seed per thread repeats the same choices on each run; only the interleaving
      // differs.
      std::mt19937 pick(static_cast<unsigned>(c));
      for (int i = 0; i < 60; ++i) {
        const int p = static_cast<int>(pick() % kPlayers);
        const std::size_t s = pick() % urls.size();
        GameData::PlayerData update;
        update.PlayerId = "multi-" + std::to_string(p);
        update.Energy = 5;
        update.Balls = static_cast<std::int32_t>(pick() % 1000);  // totals overtaking each other
        update.Tickets = static_cast<std::int32_t>(pick() % 6);
        const HttpAnswer answer = perServer[s]->Post(urls[s] + "/api/Game/Update", envelope(GameData::ToJson(update)));
        ASSERT_EQ(answer.Status, 200) << answer.Error << answer.Body;
        // Locked only after the answer, so requests for one player still overlap. Sum and maximum
        // do not depend on order, so the model need not know which update the database took first:
        // balls 700 then 300, or the reverse, both give 700.
        std::lock_guard lock(model[static_cast<std::size_t>(p)].Mutex);
        model[static_cast<std::size_t>(p)].Tickets += update.Tickets;
        model[static_cast<std::size_t>(p)].Balls = std::max(model[static_cast<std::size_t>(p)].Balls, update.Balls);
      }
    });
  }
  for (std::thread& client : clients) client.join();

  {
    // Reads the database through a fresh store, so no server's cached answer can hide a
    // difference.
    std::unique_ptr<Store> store = OpenPostgresStore(connInfo);
    for (int p = 0; p < kPlayers; ++p) {
      SCOPED_TRACE("player " + std::to_string(p));
      const std::optional<PlayerRecord> stored = store->FindPlayer("multi-" + std::to_string(p));
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->Tickets, model[static_cast<std::size_t>(p)].Tickets) << "a ticket lost or counted twice";
      EXPECT_EQ(stored->Balls, model[static_cast<std::size_t>(p)].Balls) << "balls moved backwards or were lost";
    }
  }

  // Every server shows the same board; a change through the first shows there at once and on the others
  // within the cache age (plus the time of one read).
  auto topOf = [&](HttpsClient& client, const std::string& url) {
    const HttpAnswer answer = client.Post(url + "/api/Player/GetLeaderBoard", "{}");
    const auto rows = GameData::ReadPlayerList(answer.Body).Record.value_or(std::vector<GameData::PlayerData>{});
    return rows.empty() ? std::string() : rows.front().NickName.value_or("") + ":" + std::to_string(rows.front().Balls);
  };
  std::vector<std::unique_ptr<HttpsClient>> readers;
  for (std::size_t s = 0; s < urls.size(); ++s) readers.push_back(std::make_unique<HttpsClient>(pki.CaFile.string()));
  // Without these reads the other servers might have no cached board, and the wait below would not
  // test how long an old one lasts.
  for (std::size_t s = 0; s < urls.size(); ++s) (void)topOf(*readers[s], urls[s]);  // each keeps an answer now
  GameData::PlayerData winner;
  winner.PlayerId = "multi-0";
  winner.Energy = 5;
  // The load sent at most 999 balls, so 5000 must put this player first.
  winner.Balls = 5000;
  ASSERT_EQ(readers[0]->Post(urls[0] + "/api/Game/Update", envelope(GameData::ToJson(winner))).Status, 200);
  const auto changed = std::chrono::steady_clock::now();
  EXPECT_EQ(topOf(*readers[0], urls[0]), "Multi 0:5000") << "the server that stored it shows it at once";
  for (std::size_t s = 1; s < urls.size(); ++s) {
    SCOPED_TRACE("server " + std::to_string(s));
    std::string top;
    // Polls for up to 2300 ms, longer than the 1300 ms allowed below, so a failure shows whether
    // the change came late or not at all.
    while ((top = topOf(*readers[s], urls[s])) != "Multi 0:5000" &&
           std::chrono::steady_clock::now() - changed < std::chrono::milliseconds(kCacheMs + 2000)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(top, "Multi 0:5000");
    EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::milliseconds(kCacheMs + 1000));
  }
  // All are signalled before the first wait, so they shut down side by side. Once they have
  // exited, none of their sessions can hold locks that would block the DROP.
  for (auto& server : servers) server->Signal(SIGTERM);
  for (auto& server : servers) EXPECT_EQ(server->Wait().ExitCode, 0);
  pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
}

}  // namespace
}  // namespace backend::test
