// The backend's storage of player profiles and tuning values, behind one interface with a SQLite and a
// PostgreSQL implementation. Knows nothing of HTTP, JSON or the payload cipher.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct PlayerRecord {
  std::int64_t Id = 0;            // the store's own row number
  std::string PlayerId;           // key, unique
  std::string NickName;           // unique (exact byte comparison), stored byte for byte
  std::int32_t Balls = 0;
  std::int32_t Tickets = 0;
  std::int32_t Energy = 0;
  float TotalDistance = 0;
  bool UnlimitedEnergy = false;

  friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

enum class RegisterOutcome { Registered, NickNameTaken, PlayerExists };

// What a player may gain over any hour through profile updates; 0 leaves that gain unbounded.
struct HourlyLimits {
  std::int64_t Energy = 0;
  std::int64_t Balls = 0;
  std::int64_t Tickets = 0;
};

struct ProfileUpdate {
  std::string PlayerId;
  std::int32_t Energy = 0;
  std::int32_t Balls = 0;
  std::int32_t TicketsDelta = 0;
  // Seconds since 1970 at which the gains count: the caller's wall clock, the same on every server
  // sharing a database.
  std::int64_t Now = 0;
  HourlyLimits Limits;
};

// Refused outcomes store nothing. The per-hour refusals compare the gains of this update (measured against
// the stored row as it is written) plus those kept for the last hour with the update's limits.
enum class UpdateOutcome { Updated, UnknownPlayer, EnergyPerHour, BallsPerHour, TicketsPerHour };

// How a store has grouped profile updates into commits since it was opened.
struct UpdateBatchCounts {
  std::uint64_t Commits = 0;
  std::uint64_t Updates = 0;
};

// Thrown when the database cannot be opened or a statement fails; the message never carries a password.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual std::optional<PlayerRecord> FindPlayer(std::string_view playerId) = 0;
  // Atomic: registers only when neither the PlayerId nor the nickname exists (unique constraints decide races).
  virtual RegisterOutcome Register(std::string_view playerId, std::string_view nickName, std::int32_t energy) = 0;
  // Atomic per player: Energy = max(0, Energy); Balls = max(stored, max(0, Balls)) so a ball total never moves
  // backwards when overlapping updates arrive out of order; Tickets = max(0, stored + max(0, TicketsDelta)).
  // The gains are added to the player's recent gains in the same step, after the hourly limits are checked
  // against them, so servers sharing the database and restarts all see one window per player.
  // Never touches NickName or UnlimitedEnergy.
  virtual UpdateOutcome ApplyUpdate(const ProfileUpdate& update) = 0;
  // Zero for a store that commits each update alone and does not count them.
  virtual UpdateBatchCounts UpdateBatches() const { return {}; }
  // Best first by Balls, ties by Id ascending; at most `limit` rows.
  virtual std::vector<PlayerRecord> Leaderboard(int limit) = 0;
  // Admin.
  virtual std::vector<PlayerRecord> ListPlayers(int offset, int limit) = 0;
  virtual bool SetEnergy(std::string_view playerId, std::int32_t energy) = 0;        // false: unknown player
  virtual bool SetUnlimitedEnergy(std::string_view playerId, bool unlimited) = 0;    // false: unknown player
  // Tuning values (the nineteen floats by their names, and "ServerUrl"), stored as text.
  virtual std::map<std::string, std::string> Tuning() = 0;
  virtual void SetTuning(std::string_view key, std::string_view value) = 0;
  virtual void SeedTuning(const std::map<std::string, std::string>& defaults) = 0;  // inserts only missing keys
};

// The schema version a store of this build brings its database to when it opens it. Both stores keep the
// version in the database (SQLite: PRAGMA user_version; PostgreSQL: the table schema_version) and apply
// the missing migrations in order, in one transaction, at open; version 0 is a database made before
// versions were kept, which has the first version's tables. A database whose version is newer than this
// is refused: this build would not know what it may write there.
//   1: players and tuning
//   2: players.registered_at, seconds since 1970 of the registration (0 for players from before)
//   3: the energy, balls and tickets each player gained per minute over the last hour (SQLite: the column
//      players.recent_gains; PostgreSQL: the table recent_gains and the function apply_update)
inline constexpr int kStoreSchemaVersion = 3;

// Both are safe to call from many threads at once (the server runs handlers on a thread pool).
// Errors opening or talking to the database throw backend::StoreError (std::runtime_error) with a clear message;
// the server turns them into 500/503 answers and logs them without secrets.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);          // WAL, one file, schema created if missing
std::unique_ptr<Store> OpenPostgresStore(const std::string& connInfo);     // libpqxx, schema created if missing

}  // namespace backend
