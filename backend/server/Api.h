// The game's four calls and the health check, from a request's method, path and body to a status and a
// JSON body. Knows the store and the wire records, not the transport: the HTTP layer only carries bytes.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/server/Metrics.h"
#include "backend/store/Store.h"

namespace backend {

struct ApiOptions {
  std::int32_t StartingEnergy = 5;
  int LeaderboardSize = 100;
  // How long an answered leaderboard may be served again while this server has stored no change to any
  // player. Changes made here are seen at once; this bounds how late changes by other servers sharing the
  // store show. 0: every call asks the store.
  std::chrono::milliseconds LeaderboardMaxAge{1000};
  int NickNameMax = 32;
  // Answered for a tuning key the store lacks (the store is seeded from these at start).
  std::map<std::string, std::string> TuningDefaults;
  // Bounds of profile updates (see TrustSettings): energy rises by at most one unit per update, balls and
  // tickets by what one run can collect; over any hour, per player and kept in the store, energy by at most
  // EnergyPerHour units and balls and tickets by what an hour of play can collect.
  int EnergyPerHour = 60;
  std::int32_t BallsPerUpdate = 110000;
  std::int32_t TicketsPerUpdate = 200;
  std::int64_t BallsPerHour = 200000;
  std::int64_t TicketsPerHour = 300;
  // Seconds since 1970: the time at which an update's gains count. Every server sharing a store must read
  // the same clock, so this is the wall clock and not a steady one; tests move it by hand.
  std::function<std::int64_t()> Now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
};

// Why an update was refused as something no honest client sends.
enum class Refusal { EnergyStep, EnergyPerHour, Balls, Tickets, BallsPerHour, TicketsPerHour, Count };
std::string_view RefusalName(Refusal reason);

struct ApiRequest {
  std::string_view Method;
  std::string_view Target;  // path, possibly with a query, which routing ignores
  std::string_view Body;
};

struct ApiResponse {
  int Status = 200;
  std::string Body;   // JSON
  std::string Allow;  // the allowed method, for a 405
  std::string ContentType;  // empty: JSON
  // Further headers, replacing the transport's own of the same name (its Cache-Control: no-store).
  std::vector<std::pair<std::string, std::string>> Headers;
  // An answer to HEAD: the length the body would have; the body itself stays empty.
  std::optional<std::size_t> HeadLength;
};

class Api {
 public:
  // `log` receives diagnostic lines (store failures); it never gets a body, a nickname or a secret.
  Api(Store& store, ApiOptions options, std::function<void(std::string_view)> log);

  // Never throws: store failures become 503, anything unexpected 500. The payload key and IV come from
  // GameData::ENC_DEC, which the caller configures once before serving.
  ApiResponse Handle(const ApiRequest& request);

  // Whether the call at `path` waits for a commit (a profile update), so that the transport can keep it off
  // the threads that read and answer the quick calls.
  static bool WaitsForCommit(std::string_view path) { return path == "/api/Game/Update"; }

  // The transport records requests and connections here; the metrics listener shows it.
  backend::Metrics& GetMetrics() { return metrics; }
  // The counters in the Prometheus text format, for the metrics listener.
  std::string MetricsText() const;

  // Updates refused for `reason` since the start.
  std::uint64_t Refusals(Refusal reason) const {
    return refusals[static_cast<std::size_t>(reason)].load(std::memory_order_relaxed);
  }

 private:
  ApiResponse Route(const ApiRequest& request);
  ApiResponse Login(std::string_view body);
  ApiResponse Update(std::string_view body);
  ApiResponse Settings(std::string_view body);
  ApiResponse Leaderboard(std::string_view body);
  ApiResponse Health();

  std::string LeaderboardJson();
  // After a change that can move or alter a leaderboard row has been stored, and before it is answered.
  void BoardChanged() { boardGeneration.fetch_add(1, std::memory_order_acq_rel); }
  // Whether a stored update of this player (the store's row number), now holding `balls`, can change what a
  // leaderboard shows; false only when the current kept answer proves that it cannot.
  bool MayMoveBoard(std::int64_t playerId, std::int32_t balls);

  ApiResponse Refuse(Refusal reason);

  Store& store;
  ApiOptions options;
  std::function<void(std::string_view)> log;
  std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refusal::Count)> refusals{};
  backend::Metrics metrics;

  // The last leaderboard answer and the change count it was read at. While one call reads it from the
  // store, calls arriving for the same change count wait for that answer instead of piling the same query
  // onto the store.
  std::atomic<std::uint64_t> boardGeneration{0};
  std::mutex boardMutex;
  std::condition_variable boardReady;
  std::shared_ptr<const std::string> board;
  std::uint64_t boardReadAt = 0;
  std::chrono::steady_clock::time_point boardTime;
  bool boardReading = false;
  // Of the kept answer: its players' row numbers (sorted), the balls of its last row, and whether it holds
  // leaderboard_size rows (a shorter board takes anyone in).
  std::vector<std::int64_t> boardIds;
  std::int32_t boardMinBalls = 0;
  bool boardFull = false;
  std::uint64_t boardReadingAt = 0;
};

}  // namespace backend
