// The server over HTTPS with the PostgreSQL store, each test in a schema of its own inside the test
// cluster's database (LR_TEST_PG, set by the "postgres" CTest fixture).
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <cstdlib>
#include <random>

#include "backend/config/Tuning.h"
#include "backend/server/ServerCrash.h"
#include "backend/server/ServerFlows.h"
#include "backend/server/TestServer.h"

namespace backend::test {
namespace {

class ServerPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* info = std::getenv("LR_TEST_PG");
    ASSERT_TRUE(info && *info) << "LR_TEST_PG is not set: run through ctest, whose fixture starts the cluster";
    base = info;
    std::random_device random;
    schema = "server_test_" + std::to_string(random()) + "_" + std::to_string(random());
    pqxx::connection admin(base);
    pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);

    std::unique_ptr<Store> store = OpenPostgresStore(base + " options='-csearch_path=" + schema + "'");
    std::map<std::string, std::string> seed;
    for (const FloatTuningKey& k : kFloatTuningKeys) seed[std::string(k.Name)] = FormatTuningFloat(k.Default);
    store->SeedTuning(seed);
    TestServerOptions options;
    options.CustomStore = std::move(store);
    server = std::make_unique<TestServer>(std::move(options));
  }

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
  options.Environment = {"LR_STORE_CONNINFO=" + connInfo};
  options.OpenStore = [connInfo] { return OpenPostgresStore(connInfo); };
  options.IntegrityProblems = [connInfo]() -> std::string {
    pqxx::connection check(connInfo);
    pqxx::nontransaction query(check);
    // Totals within their bounds and the unique keys holding (a broken index would let a duplicate in).
    if (query.exec("SELECT count(*) FROM players WHERE balls < 0 OR tickets < 0 OR energy < 0")[0][0].as<int>() != 0)
      return "negative totals";
    if (query.exec("SELECT count(*) - count(DISTINCT player_id) FROM players")[0][0].as<int>() != 0) return "duplicate ids";
    return "";
  };
  ExpectAnsweredUpdatesSurviveKills(options);
  pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
}

}  // namespace
}  // namespace backend::test
