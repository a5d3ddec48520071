// The embedded store: one SQLite file in WAL mode, a small pool of connections shared by the server's threads.
// Depends only on SQLite; nothing here knows of HTTP or the wire records.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/store/Store.h"
#include "backend/store/UpdateQueue.h"

struct sqlite3;

namespace backend {

class SqliteStore final : public Store {
 public:
  // Opens (creating if missing) the database file and its schema; throws StoreError when that fails.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<PlayerRecord> FindPlayer(std::string_view playerId) override;
  RegisterOutcome Register(std::string_view playerId, std::string_view nickName, std::int32_t energy) override;
  UpdateOutcome ApplyUpdate(const ProfileUpdate& update) override;
  UpdateBatchCounts UpdateBatches() const override;
  std::vector<PlayerRecord> Leaderboard(int limit) override;
  std::vector<PlayerRecord> ListPlayers(int offset, int limit) override;
  bool SetEnergy(std::string_view playerId, std::int32_t energy) override;
  bool SetUnlimitedEnergy(std::string_view playerId, bool unlimited) override;
  std::map<std::string, std::string> Tuning() override;
  void SetTuning(std::string_view key, std::string_view value) override;
  void SeedTuning(const std::map<std::string, std::string>& defaults) override;

  class Connection;

 private:
  class Lease;
  Lease Acquire();
  void Release(std::unique_ptr<Connection> connection);
  void RunBatch(Connection& connection, const std::vector<UpdateQueue::Pending*>& batch);
  static int OnCommit(void* store, ::sqlite3* db, const char* name, int walPages);
  void Checkpoints(std::unique_ptr<Connection> connection);

  std::string path;
  std::mutex poolMutex;
  std::vector<std::unique_ptr<Connection>> idle;
  // SQLite admits one writer at a time. Queuing our own writers here instead of in SQLite's busy handler
  // (which sleeps and retries) keeps write latency flat under load; the busy timeout still covers writers
  // in other processes such as the admin command.
  std::mutex writeMutex;
  // Checkpoints (copying the WAL back into the database file, with its fsyncs) run on a thread of their own
  // instead of inside whichever commit crosses the threshold, so no update waits for one.
  std::mutex checkpointMutex;
  std::condition_variable checkpointChanged;
  bool checkpointWanted = false;
  bool stopping = false;
  // WAL size at which the next checkpoint is asked for: a fixed step past the last one, so a WAL that cannot
  // restart under steady writes is checkpointed every step, not after every commit.
  std::atomic<int> checkpointAtPages;
  int lastCommitWalPages = 0;  // guarded by writeMutex: every commit of ours holds it
  std::thread checkpointer;
  // Profile updates are committed in batches by the queue's writer thread, on a connection of their own:
  // the only one that writes profiles, so its page cache stays valid across its commits. Last, so that it
  // stops first.
  std::unique_ptr<Connection> updateConnection;
  std::unique_ptr<UpdateQueue> updates;
};

}  // namespace backend
