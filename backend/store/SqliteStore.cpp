// SQLite implementation of the store. Every statement is prepared once per connection and bound with
// parameters; identifiers and nicknames are bound as blobs so they are kept and compared byte for byte.
#include "backend/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <utility>

#include "backend/store/RecentGains.h"
#include "backend/store/SqliteRecentGains.h"

namespace backend {

namespace {

enum class Sql : std::size_t {
  FindPlayer,
  InsertPlayer,
  PlayerIdExists,
  ApplyUpdate,
  UpdateRefusal,
  Leaderboard,
  ListPlayers,
  SetEnergy,
  SetUnlimitedEnergy,
  Tuning,
  SetTuning,
  SeedTuning,
  Begin,
  Commit,
  Count
};

constexpr const char* kPlayerColumns =
    "id, player_id, nick_name, balls, tickets, energy, total_distance, unlimited_energy";

// What an update (energy ?2, balls ?3, ticket delta ?4) gains on the row it changes.
const std::string kGains = "MAX(0, MAX(0, ?2) - MAX(0, energy)), MAX(0, MAX(0, ?3) - balls), MAX(0, ?4)";

const std::array<std::string, static_cast<std::size_t>(Sql::Count)> kStatements = {
    std::string("SELECT ") + kPlayerColumns + " FROM players WHERE player_id = ?1",
    // Both unique constraints decide here, inside one statement; a clash inserts nothing.
    "INSERT INTO players (player_id, nick_name, energy, registered_at)"
    " VALUES (?1, ?2, MAX(0, ?3), CAST(strftime('%s', 'now') AS INTEGER)) ON CONFLICT DO NOTHING",
    "SELECT 1 FROM players WHERE player_id = ?1",
    // One statement, so concurrent updates of a player cannot lose a ticket delta, and the hour's gains are
    // checked and extended in the same step. SET and WHERE see the row as it was: the gains (?5 the minute,
    // ?6 the first minute that counts, ?7 to ?9 the limits) are measured against the stored values. The
    // ticket total is capped at the largest 32-bit value instead of wrapping.
    "UPDATE players SET energy = MAX(0, ?2), balls = MAX(balls, MAX(0, ?3)),"
    " tickets = MIN(2147483647, MAX(0, tickets + MAX(0, ?4))),"
    " recent_gains = recent_gains_add(recent_gains, ?6, ?5, " + kGains + ")"
    " WHERE player_id = ?1 AND recent_gains_refusal(recent_gains, ?6, " + kGains + ", ?7, ?8, ?9) = 0",
    // Why the update above changed nothing: no row, or the limit it exceeds.
    "SELECT recent_gains_refusal(recent_gains, ?6, " + kGains + ", ?7, ?8, ?9) FROM players WHERE player_id = ?1",
    std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY balls DESC, id ASC LIMIT ?1",
    std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY id ASC LIMIT ?2 OFFSET ?1",
    "UPDATE players SET energy = MAX(0, ?2) WHERE player_id = ?1",
    "UPDATE players SET unlimited_energy = ?2 WHERE player_id = ?1",
    "SELECT key, value FROM tuning",
    "INSERT INTO tuning (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    "INSERT INTO tuning (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING",
    "BEGIN IMMEDIATE",
    "COMMIT",
};

// Migration N brings the schema from version N to N + 1. The first one is written with IF NOT EXISTS, since
// databases from before the version was kept have its tables with version 0.
constexpr std::array<const char*, kStoreSchemaVersion> kMigrations = {
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY,"
    " player_id BLOB NOT NULL UNIQUE,"
    " nick_name BLOB NOT NULL UNIQUE,"
    " balls INTEGER NOT NULL DEFAULT 0,"
    " tickets INTEGER NOT NULL DEFAULT 0,"
    " energy INTEGER NOT NULL DEFAULT 0,"
    " total_distance REAL NOT NULL DEFAULT 0,"
    " unlimited_energy INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_by_balls ON players (balls DESC, id ASC);"
    "CREATE TABLE IF NOT EXISTS tuning (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
    "ALTER TABLE players ADD COLUMN registered_at INTEGER NOT NULL DEFAULT 0;",
    // The player's gains per minute over the last hour (see SqliteRecentGains.h); null: none.
    "ALTER TABLE players ADD COLUMN recent_gains BLOB;",
};

constexpr int kBusyTimeoutMs = 5000;
// WAL growth (in pages of 4 KiB, 16 MiB) after which a checkpoint is asked for, and the WAL size (512 MiB)
// at which the checkpointer makes our writers wait so that the WAL can start again from its beginning. That
// wait includes fsyncs, so it is kept rare: an update writes about 1.6 pages, so at 40,000 updates/s it
// comes every two seconds. The WAL file keeps the largest size it reached until the store closes: cutting it back would cost
// the writer that restarts it a slow truncate, and rewriting allocated blocks is cheaper than extending.
constexpr int kCheckpointPages = 4000;
constexpr int kForceCheckpointPages = 131072;
// No memory map of the file: a connection that starts reading after another connection's commit unmaps
// all of it and maps it again, and every unmap stops all threads of the process to flush their TLBs. Under
// steady updates that happened at every lookup and held the whole server to about 11,000 updates/s.
constexpr const char* kMmapPragma = "PRAGMA mmap_size=0";
// The update writer's own page cache (KiB). It is the only connection that writes profiles, so the pages
// it keeps stay valid across its commits; every other connection drops its cache after someone's commit.
constexpr const char* kWriterCachePragma = "PRAGMA cache_size=-65536";
// Before holding the writers for a restart, the checkpointer copies without holding them until one round
// finds at most this many new frames (or it has tried that many times: under heavy writes it may not).
constexpr int kTailPages = 512;
constexpr int kTailRounds = 4;

// A checkpoint syncs the database file only when it copied the WAL up to its end, which under steady
// writes happens only in the one that holds the writers: that sync then had to write back everything the
// checkpoints before it had copied, some 70 ms with the writers held. Syncing after each of them instead
// leaves that one only its own pages. A failure is left to the next checkpoint's own sync.
void SyncDatabaseFile(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file != nullptr &&
      file->pMethods != nullptr)
    file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StoreError("sqlite: " + what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

class SqliteStore::Connection {
 public:
  // commitHook: called after each commit with the WAL's size; none for a connection that never writes.
  Connection(const std::string& path, SqliteStore* commitHook) {
    // NOMUTEX: a connection is only ever used by the thread that leased it.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    try {
      if (rc != SQLITE_OK) {
        throw StoreError("sqlite: cannot open " + path + ": " +
                         (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
      }
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      std::string mode;
      Exec("PRAGMA journal_mode=WAL", &mode);
      if (mode != "wal") {
        throw StoreError("sqlite: " + path + " cannot be put in WAL mode (journal mode is '" + mode + "')");
      }
      // In WAL mode NORMAL still survives a crash of the process; only a power loss may drop the last commits.
      Exec("PRAGMA synchronous=NORMAL", nullptr);
      Exec(kMmapPragma, nullptr);
      if (!RegisterRecentGainsFunctions(db)) Fail(db, "register the recent gains functions");
      // Replaces SQLite's automatic checkpoint, which would run inside the committing writer.
      if (commitHook != nullptr) sqlite3_wal_hook(db, &SqliteStore::OnCommit, commitHook);
    } catch (...) {
      sqlite3_close_v2(db);
      throw;
    }
  }

  ~Connection() {
    for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs SQL without parameters; the first column of the first row goes to *firstValue when asked for.
  void Exec(const char* sql, std::string* firstValue) {
    struct Capture {
      static int Row(void* out, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (text != nullptr && text->empty() && columns > 0 && values[0] != nullptr) *text = values[0];
        return 0;
      }
    };
    char* error = nullptr;
    if (sqlite3_exec(db, sql, &Capture::Row, firstValue, &error) != SQLITE_OK) {
      std::string message = error != nullptr ? error : sqlite3_errmsg(db);
      sqlite3_free(error);
      throw StoreError("sqlite: " + message);
    }
  }

  sqlite3_stmt* Statement(Sql which) {
    sqlite3_stmt*& stmt = statements[static_cast<std::size_t>(which)];
    if (stmt == nullptr) {
      const std::string& sql = kStatements[static_cast<std::size_t>(which)];
      if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT, &stmt,
                             nullptr) != SQLITE_OK) {
        Fail(db, "prepare");
      }
    }
    return stmt;
  }

  sqlite3* Handle() const { return db; }

 private:
  sqlite3* db = nullptr;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Sql::Count)> statements{};
};

namespace {

// One use of a prepared statement: binds, steps, and resets it on every path so the connection goes back
// to the pool clean.
class Query {
 public:
  Query(SqliteStore::Connection& connection, Sql which)
      : db(connection.Handle()), stmt(connection.Statement(which)) {}
  ~Query() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Blob(int index, std::string_view bytes) {
    // A null pointer would bind SQL NULL, which the NOT NULL columns refuse; an empty text is a zero-length blob.
    const void* data = bytes.empty() ? static_cast<const void*>("") : bytes.data();
    Check(sqlite3_bind_blob64(stmt, index, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  Query& Text(int index, std::string_view text) {
    Check(sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
  }
  Query& Int(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt, index, value));
    return *this;
  }

  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db, "step");
  }

  void Run() {
    while (Step()) {
    }
  }

  int Changes() const { return sqlite3_changes(db); }

  std::string Bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
  }
  std::int64_t Int64(int column) const { return sqlite3_column_int64(stmt, column); }
  std::int32_t Int32(int column) const { return static_cast<std::int32_t>(sqlite3_column_int64(stmt, column)); }
  double Real(int column) const { return sqlite3_column_double(stmt, column); }

  PlayerRecord Player() const {
    PlayerRecord record;
    record.Id = Int64(0);
    record.PlayerId = Bytes(1);
    record.NickName = Bytes(2);
    record.Balls = Int32(3);
    record.Tickets = Int32(4);
    record.Energy = Int32(5);
    record.TotalDistance = static_cast<float>(Real(6));
    record.UnlimitedEnergy = Int64(7) != 0;
    return record;
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail(db, "bind");
  }

  sqlite3* db;
  sqlite3_stmt* stmt;
};

std::vector<PlayerRecord> Players(Query& query) {
  std::vector<PlayerRecord> players;
  while (query.Step()) players.push_back(query.Player());
  return players;
}

}  // namespace

class SqliteStore::Lease {
 public:
  Lease(SqliteStore& owner, std::unique_ptr<Connection> leased) : store(&owner), connection(std::move(leased)) {}
  ~Lease() {
    if (connection) store->Release(std::move(connection));
  }
  Lease(Lease&& other) noexcept = default;
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Lease& operator=(Lease&&) = delete;

  Connection& operator*() const { return *connection; }

 private:
  SqliteStore* store;
  std::unique_ptr<Connection> connection;
};

namespace {

// Under one immediate transaction, so that two processes opening the same file migrate it once.
void Migrate(SqliteStore::Connection& connection) {
  connection.Exec("BEGIN IMMEDIATE", nullptr);
  try {
    std::string text;
    connection.Exec("PRAGMA user_version", &text);
    const int version = text.empty() ? 0 : std::stoi(text);
    if (version > kStoreSchemaVersion) {
      throw StoreError("sqlite: the database has schema version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(kStoreSchemaVersion));
    }
    for (int step = std::max(0, version); step < kStoreSchemaVersion; ++step)
      connection.Exec(kMigrations[static_cast<std::size_t>(step)], nullptr);
    if (version != kStoreSchemaVersion)
      connection.Exec(("PRAGMA user_version = " + std::to_string(kStoreSchemaVersion)).c_str(), nullptr);
    connection.Exec("COMMIT", nullptr);
  } catch (...) {
    try {
      connection.Exec("ROLLBACK", nullptr);
    } catch (const StoreError&) {  // the failure that brought us here is the one to report
    }
    throw;
  }
}

}  // namespace

SqliteStore::SqliteStore(std::string databasePath)
    : path(std::move(databasePath)), checkpointAtPages(kCheckpointPages) {
  // SQLite counts every allocation of every connection under one process-wide mutex unless told not to,
  // which the lookups of many threads beside the writer queued on. Only possible before SQLite starts:
  // if something in the process started it already, the counting stays.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  auto first = std::make_unique<Connection>(path, this);
  {
    std::lock_guard<std::mutex> write(writeMutex);
    Migrate(*first);
  }
  auto forCheckpoints = std::make_unique<Connection>(path, nullptr);
  updateConnection = std::make_unique<Connection>(path, this);
  updateConnection->Exec(kWriterCachePragma, nullptr);
  idle.push_back(std::move(first));
  checkpointer = std::thread(&SqliteStore::Checkpoints, this, std::move(forCheckpoints));
  // Only the queue's writer thread uses the update connection.
  updates = std::make_unique<UpdateQueue>(
      [this](const std::vector<UpdateQueue::Pending*>& batch) { RunBatch(*updateConnection, batch); });
}

SqliteStore::~SqliteStore() {
  updates.reset();
  {
    std::lock_guard<std::mutex> lock(checkpointMutex);
    stopping = true;
  }
  checkpointChanged.notify_one();
  checkpointer.join();
  // The last connection to close checkpoints what is left and removes the WAL.
}

int SqliteStore::OnCommit(void* store, sqlite3*, const char*, int walPages) {
  auto* self = static_cast<SqliteStore*>(store);
  // A smaller WAL than at the last commit means it started again from its beginning.
  if (walPages < self->lastCommitWalPages) self->checkpointAtPages.store(kCheckpointPages);
  self->lastCommitWalPages = walPages;
  if (walPages >= self->checkpointAtPages.load()) {
    {
      std::lock_guard<std::mutex> lock(self->checkpointMutex);
      self->checkpointWanted = true;
    }
    self->checkpointChanged.notify_one();
  }
  return SQLITE_OK;
}

void SqliteStore::Checkpoints(std::unique_ptr<Connection> connection) {
  std::unique_lock<std::mutex> lock(checkpointMutex);
  for (;;) {
    checkpointChanged.wait(lock, [this] { return stopping || checkpointWanted; });
    if (stopping) return;
    checkpointWanted = false;
    lock.unlock();
    // Failures are not fatal here: the WAL only grows until the next attempt succeeds.
    sqlite3* db = connection->Handle();
    int walPages = 0;
    int copied = 0;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walPages, &copied);
    SyncDatabaseFile(db);
    checkpointAtPages.store(walPages + kCheckpointPages);
    if (walPages >= kForceCheckpointPages) {
      // Under steady writes the WAL never starts again from its beginning by itself: that needs a moment
      // with every frame copied back, at the start of a write. So now and then our writers are held back
      // while the last frames are copied, and the next write restarts the WAL. That copy ends in two
      // fsyncs, which the writers wait for; the frames written meanwhile are copied first without holding
      // them, so that the held copy is short.
      for (int round = 0; round < kTailRounds; ++round) {
        const int before = copied;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walPages, &copied);
        SyncDatabaseFile(db);
        if (copied - before <= kTailPages) break;
      }
      // Passive, not RESTART: that one waits for readers in the busy handler's sleeps of milliseconds
      // while holding the writers; a reader still on an old snapshot now only puts the restart off.
      std::lock_guard<std::mutex> write(writeMutex);
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    lock.lock();
  }
}

SqliteStore::Lease SqliteStore::Acquire() {
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    if (!idle.empty()) {
      std::unique_ptr<Connection> connection = std::move(idle.back());
      idle.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // The pool grows to the number of threads that use the store at once, which the server's pool bounds.
  return Lease(*this, std::make_unique<Connection>(path, this));
}

void SqliteStore::Release(std::unique_ptr<Connection> connection) {
  std::lock_guard<std::mutex> lock(poolMutex);
  idle.push_back(std::move(connection));
}

std::optional<PlayerRecord> SqliteStore::FindPlayer(std::string_view playerId) {
  Lease connection = Acquire();
  Query query(*connection, Sql::FindPlayer);
  query.Blob(1, playerId);
  if (!query.Step()) return std::nullopt;
  return query.Player();
}

RegisterOutcome SqliteStore::Register(std::string_view playerId, std::string_view nickName, std::int32_t energy) {
  Lease connection = Acquire();
  std::lock_guard<std::mutex> write(writeMutex);
  {
    Query insert(*connection, Sql::InsertPlayer);
    insert.Blob(1, playerId).Blob(2, nickName).Int(3, energy);
    insert.Run();
    if (insert.Changes() == 1) return RegisterOutcome::Registered;
  }
  // Nothing was inserted, so one of the two unique keys is held already; a known identifier wins over a
  // taken nickname so that a player who registers twice is told that they exist.
  Query exists(*connection, Sql::PlayerIdExists);
  exists.Blob(1, playerId);
  return exists.Step() ? RegisterOutcome::PlayerExists : RegisterOutcome::NickNameTaken;
}

UpdateOutcome SqliteStore::ApplyUpdate(const ProfileUpdate& update) { return updates->Apply(update); }

UpdateBatchCounts SqliteStore::UpdateBatches() const { return updates->Counts(); }

namespace {

UpdateOutcome ApplyOne(SqliteStore::Connection& connection, const ProfileUpdate& update) {
  auto bind = [&](Query& query) {
    query.Blob(1, update.PlayerId).Int(2, update.Energy).Int(3, update.Balls).Int(4, update.TicketsDelta);
    query.Int(5, GainMinute(update.Now)).Int(6, FirstCountedMinute(update.Now));
    query.Int(7, update.Limits.Energy).Int(8, update.Limits.Balls).Int(9, update.Limits.Tickets);
  };
  {
    Query query(connection, Sql::ApplyUpdate);
    bind(query);
    query.Run();
    if (query.Changes() == 1) return UpdateOutcome::Updated;
  }
  Query why(connection, Sql::UpdateRefusal);
  bind(why);
  if (!why.Step()) return UpdateOutcome::UnknownPlayer;
  switch (why.Int64(0)) {
    case 2: return UpdateOutcome::EnergyPerHour;
    case 3: return UpdateOutcome::BallsPerHour;
    case 4: return UpdateOutcome::TicketsPerHour;
    default: throw StoreError("sqlite: an update changed no row and broke no limit");
  }
}

}  // namespace

void SqliteStore::RunBatch(Connection& connection, const std::vector<UpdateQueue::Pending*>& batch) {
  // One transaction for the whole batch: if any part fails, none of it is applied and every caller in it
  // gets the error, so a ticket delta is never half counted.
  {
    std::lock_guard<std::mutex> write(writeMutex);
    const bool grouped = batch.size() > 1;
    if (grouped) Query(connection, Sql::Begin).Run();
    try {
      for (UpdateQueue::Pending* pending : batch) pending->Outcome = ApplyOne(connection, *pending->Update);
      if (grouped) Query(connection, Sql::Commit).Run();
    } catch (...) {
      if (grouped) sqlite3_exec(connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

std::vector<PlayerRecord> SqliteStore::Leaderboard(int limit) {
  // SQLite reads a negative LIMIT as "no limit"; a non-positive request asks for nothing.
  if (limit <= 0) return {};
  Lease connection = Acquire();
  Query query(*connection, Sql::Leaderboard);
  query.Int(1, limit);
  return Players(query);
}

std::vector<PlayerRecord> SqliteStore::ListPlayers(int offset, int limit) {
  if (limit <= 0) return {};
  Lease connection = Acquire();
  Query query(*connection, Sql::ListPlayers);
  query.Int(1, std::max(0, offset)).Int(2, limit);
  return Players(query);
}

bool SqliteStore::SetEnergy(std::string_view playerId, std::int32_t energy) {
  Lease connection = Acquire();
  std::lock_guard<std::mutex> write(writeMutex);
  Query query(*connection, Sql::SetEnergy);
  query.Blob(1, playerId).Int(2, energy);
  query.Run();
  return query.Changes() == 1;
}

bool SqliteStore::SetUnlimitedEnergy(std::string_view playerId, bool unlimited) {
  Lease connection = Acquire();
  std::lock_guard<std::mutex> write(writeMutex);
  Query query(*connection, Sql::SetUnlimitedEnergy);
  query.Blob(1, playerId).Int(2, unlimited ? 1 : 0);
  query.Run();
  return query.Changes() == 1;
}

std::map<std::string, std::string> SqliteStore::Tuning() {
  Lease connection = Acquire();
  Query query(*connection, Sql::Tuning);
  std::map<std::string, std::string> values;
  while (query.Step()) values.emplace(query.Bytes(0), query.Bytes(1));
  return values;
}

void SqliteStore::SetTuning(std::string_view key, std::string_view value) {
  Lease connection = Acquire();
  std::lock_guard<std::mutex> write(writeMutex);
  Query query(*connection, Sql::SetTuning);
  query.Text(1, key).Text(2, value);
  query.Run();
}

void SqliteStore::SeedTuning(const std::map<std::string, std::string>& defaults) {
  Lease connection = Acquire();
  std::lock_guard<std::mutex> write(writeMutex);
  Query(*connection, Sql::Begin).Run();
  try {
    for (const auto& [key, value] : defaults) {
      Query query(*connection, Sql::SeedTuning);
      query.Text(1, key).Text(2, value);
      query.Run();
    }
    Query(*connection, Sql::Commit).Run();
  } catch (...) {
    // A failed COMMIT may already have ended the transaction; the rollback's own error is not the news.
    sqlite3_exec((*connection).Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace backend
