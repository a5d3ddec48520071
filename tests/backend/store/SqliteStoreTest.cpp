// The store suite over SQLite files in a temporary directory, and what only the SQLite store does:
// refusing files it cannot use, and sharing one file with another process's store.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "StoreSuite.h"
#include "backend/store/Store.h"
#include "support/TempDir.h"

namespace storetest {
namespace {

namespace fs = std::filesystem;

using lr::test::TempDir;

class SqliteFactory final : public StoreFactory {
 public:
  std::unique_ptr<backend::Store> Open() override { return backend::OpenSqliteStore(File()); }
  std::string File() const { return (dir.Path() / "players.sqlite").string(); }

 private:
  TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreTest,
                         ::testing::Values(Implementation{"Sqlite", []() -> std::unique_ptr<StoreFactory> {
                           return std::make_unique<SqliteFactory>();
                         }}),
                         ImplementationName);

// Runs SQL on a file without the store; the first column of the first row comes back as text.
std::string RawSql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string first;
  auto row = [](void* out, int columns, char** values, char**) {
    auto* text = static_cast<std::string*>(out);
    if (text->empty() && columns > 0 && values[0] != nullptr) *text = values[0];
    return 0;
  };
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), row, &first, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("raw SQL failed: " + message);
  return first;
}

// The tables as the first release made them, before the version was kept.
constexpr const char* kFirstSchema =
    "CREATE TABLE players (id INTEGER PRIMARY KEY, player_id BLOB NOT NULL UNIQUE, nick_name BLOB NOT NULL UNIQUE,"
    " balls INTEGER NOT NULL DEFAULT 0, tickets INTEGER NOT NULL DEFAULT 0, energy INTEGER NOT NULL DEFAULT 0,"
    " total_distance REAL NOT NULL DEFAULT 0, unlimited_energy INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX players_by_balls ON players (balls DESC, id ASC);"
    "CREATE TABLE tuning (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "INSERT INTO players (player_id, nick_name, balls, tickets, energy) VALUES (x'6f6c64', 'Old', 70, 7, 2);"
    "INSERT INTO tuning VALUES ('TurnSpeed', '13');";

TEST(SqliteStore, OlderSchemasAreMigratedAtOpenAndNewerOnesRefused) {
  struct Case {
    std::string What;
    std::string Setup;  // SQL run on an empty file before the store opens it
  };
  const std::vector<Case> cases = {
      {"made before versions were kept", kFirstSchema},
      {"at version 1", std::string(kFirstSchema) + "PRAGMA user_version = 1;"},
      {"at version 2", std::string(kFirstSchema) +
                           "ALTER TABLE players ADD COLUMN registered_at INTEGER NOT NULL DEFAULT 0;"
                           "PRAGMA user_version = 2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string file = (dir.Path() / "players.sqlite").string();
    RawSql(file, c.Setup);
    {
      auto store = backend::OpenSqliteStore(file);
      const std::optional<backend::PlayerRecord> old = store->FindPlayer("old");
      ASSERT_TRUE(old);
      EXPECT_EQ(old->NickName, "Old");
      EXPECT_EQ(old->Balls, 70);
      EXPECT_EQ(old->Tickets, 7);
      EXPECT_EQ(store->Tuning().at("TurnSpeed"), "13");
      EXPECT_EQ(store->Register("new", "New", 5), backend::RegisterOutcome::Registered);
      EXPECT_EQ(store->ApplyUpdate({"old", 1, 80, 1}), backend::UpdateOutcome::Updated);
    }
    EXPECT_EQ(RawSql(file, "PRAGMA user_version"), std::to_string(backend::kStoreSchemaVersion));
    EXPECT_EQ(RawSql(file, "SELECT registered_at FROM players WHERE player_id = x'6f6c64'"), "0");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(std::stoll(RawSql(file, "SELECT registered_at FROM players WHERE player_id = x'6e6577'")), now, 60);
    EXPECT_EQ(RawSql(file, "PRAGMA integrity_check"), "ok");
    // Opening again finds the current version and changes nothing.
    EXPECT_EQ(backend::OpenSqliteStore(file)->FindPlayer("old")->Balls, 80);
  }

  TempDir dir;
  const std::string file = (dir.Path() / "players.sqlite").string();
  RawSql(file, std::string(kFirstSchema) + "PRAGMA user_version = 99;");
  try {
    backend::OpenSqliteStore(file);
    ADD_FAILURE() << "a newer schema was opened";
  } catch (const backend::StoreError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("schema version 99"));
  }
  EXPECT_EQ(RawSql(file, "PRAGMA user_version"), "99") << "a refused database is left as it was";
}

TEST(SqliteStore, UnusablePathsThrowStoreError) {
  TempDir dir;
  std::ofstream(dir.Path() / "garbage.sqlite") << std::string(4096, 'g');
  const fs::path cases[] = {dir.Path() / "missing-dir" / "players.sqlite", dir.Path(), dir.Path() / "garbage.sqlite"};
  for (const fs::path& path : cases) {
    SCOPED_TRACE(path.string());
    EXPECT_THROW(backend::OpenSqliteStore(path.string()), backend::StoreError);
  }
}

TEST(SqliteStore, TwoStoresShareOneFile) {
  // The admin command opens the server's file while the server runs: writes from both must all land.
  SqliteFactory factory;
  auto server = factory.Open();
  auto admin = factory.Open();
  ASSERT_EQ(server->Register("p1", "One", 5), backend::RegisterOutcome::Registered);
  EXPECT_EQ(admin->Register("p2", "One", 5), backend::RegisterOutcome::NickNameTaken);
  ASSERT_TRUE(admin->SetUnlimitedEnergy("p1", true));
  EXPECT_TRUE(server->FindPlayer("p1")->UnlimitedEnergy);

  constexpr int kThreads = 4;
  constexpr int kUpdatesEach = 100;
  std::latch start(2 * kThreads);
  std::vector<std::thread> threads;
  for (backend::Store* store : {server.get(), admin.get()}) {
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&start, store] {
        start.arrive_and_wait();
        for (int i = 0; i < kUpdatesEach; ++i) store->ApplyUpdate({"p1", 1, i, 1});
      });
    }
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(server->FindPlayer("p1")->Tickets, 2 * kThreads * kUpdatesEach);
  EXPECT_EQ(admin->FindPlayer("p1")->Tickets, 2 * kThreads * kUpdatesEach);
}

TEST(SqliteStore, ABurstOfWritesIsCheckpointedIntoTheDatabaseFile) {
  // Automatic checkpoints are replaced by a thread of the store's own; without it every write would stay in
  // the WAL for as long as the store is open. A copy of the database file alone shows what was checkpointed.
  TempDir copies;
  SqliteFactory factory;
  auto store = factory.Open();
  ASSERT_EQ(store->Register("p1", "One", 5), backend::RegisterOutcome::Registered);
  constexpr int kUpdates = 12000;  // at least one WAL page each: several times the checkpoint step
  for (int i = 0; i < kUpdates; ++i) {
    ASSERT_EQ(store->ApplyUpdate({"p1", 1, i, 1}), backend::UpdateOutcome::Updated);
  }
  // How soon the checkpoint ends depends on the disk.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::int32_t checkpointedTickets = -1;
  // The WAL's newest part waits for the next step, so only most of the burst must have reached the file.
  for (int attempt = 0; checkpointedTickets < kUpdates / 2 && std::chrono::steady_clock::now() < deadline;
       ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const fs::path copy = copies.Path() / ("copy-" + std::to_string(attempt) + ".sqlite");
    fs::copy_file(factory.File(), copy);
    try {
      const std::optional<backend::PlayerRecord> player = backend::OpenSqliteStore(copy.string())->FindPlayer("p1");
      checkpointedTickets = player ? player->Tickets : -1;
    } catch (const backend::StoreError&) {
      // The copy caught a checkpoint half-way; the next one will not.
    }
  }
  EXPECT_GE(checkpointedTickets, kUpdates / 2);
  EXPECT_LE(checkpointedTickets, kUpdates);
  EXPECT_EQ(store->FindPlayer("p1")->Tickets, kUpdates);
}

}  // namespace
}  // namespace storetest
