// The shared store for several server instances: PostgreSQL through libpqxx, a bounded pool of connections
// with their statements prepared. Nothing here knows of HTTP or the wire records.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/store/Store.h"
#include "backend/store/UpdateQueue.h"

namespace pqxx {
class connection_base;
}

namespace backend {

class PostgresStore final : public Store {
 public:
  // Connects once (so a wrong address fails here, not at the first request) and creates the schema if missing.
  explicit PostgresStore(std::string connInfo, std::size_t poolSize = DefaultPoolSize());
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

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

  static std::size_t DefaultPoolSize();

 private:
  class Connection;
  class Lease;
  enum class Retry { No, OnceIfBroken };

  Lease Acquire();
  void Release(std::unique_ptr<Connection> connection);
  void Forget();
  // Runs `work` on a leased connection and turns every database failure into StoreError. A connection that
  // broke is dropped; only statements that change nothing are retried, once, on a fresh connection.
  void Run(Retry retry, const std::function<void(pqxx::connection_base&)>& work);
  void RunBatch(const std::vector<UpdateQueue::Pending*>& batch);

  std::string connInfo;
  std::size_t poolSize;
  std::mutex poolMutex;
  std::condition_variable poolChanged;
  std::vector<std::unique_ptr<Connection>> idle;
  std::size_t open = 0;  // idle plus leased connections
  std::atomic<std::int64_t> gainsPrunedBefore{0};  // recent gains of earlier minutes are deleted
  // Profile updates are committed in batches by the queue's writer thread on a connection of its own,
  // outside the pool. Last, so that it stops first.
  std::unique_ptr<Connection> updateConnection;
  std::unique_ptr<UpdateQueue> updates;
};

}  // namespace backend
