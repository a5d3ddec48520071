// The server's configuration: one TOML file whose every setting an environment variable can override.
// Read by both executables; knows nothing of HTTP or of the store's implementations.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace backend {

struct ServerSettings {
  std::string Address = "127.0.0.1";
  std::uint16_t Port = 8443;  // 0: any free port
  unsigned Threads = 0;       // resolved: 0 in the file means the machine's hardware threads
  std::string CertFile;
  std::string KeyFile;
  std::size_t BodyLimit = 16 * 1024;
  std::chrono::milliseconds ReadTimeout{10000};
  std::chrono::milliseconds WriteTimeout{10000};
  double RatePerSecond = 20;  // 0: no rate limit
  double RateBurst = 40;
  // Which requests get an access line: all of them, or only those answered with 400 or above. Diagnostic
  // lines (store failures and the like) are written either way.
  enum class AccessLogLevel { All, Errors };
  AccessLogLevel AccessLog = AccessLogLevel::All;
  // The web build's directory, served on the same origin as the calls; empty: no files are served.
  std::string WebRoot;
  std::string WebIndex = "index.html";  // the file "/" stands for
  // Cross-origin isolation headers on those files (a build with threads needs them).
  bool WebCrossOriginIsolation = false;
  // Open client connections at most, in all and from one remote address (0: no limit). Past either, a new
  // connection is closed at once, before any TLS. Behind a balancer every connection comes from its
  // address: set the per-address limit there and 0 here.
  std::size_t MaxConnections = 10000;
  std::size_t MaxConnectionsPerAddress = 256;
};

// The listener that serves GET /metrics, apart from the game's port. Off unless a port is set.
struct MetricsSettings {
  std::string Address = "127.0.0.1";
  std::optional<std::uint16_t> Port;  // 0: any free port
};

struct PayloadSettings {
  std::string Key;
  std::string Iv;
};

enum class StoreKind { Sqlite, Postgres };

struct StoreSettings {
  StoreKind Kind = StoreKind::Sqlite;
  std::string Path;      // SQLite file
  std::string ConnInfo;  // PostgreSQL connection string; may hold a password, so it is never printed
};

struct GameSettings {
  std::int32_t StartingEnergy = 5;
  int LeaderboardSize = 100;
  int LeaderboardCacheMs = 1000;  // how long another server's change may take to show on this one's leaderboard
  int NickNameMax = 32;  // Unicode code points
};

// What no honest client can send: the game earns energy one unit per rewarded video, a run's balls and
// tickets are bounded by how far one run can go, and an hour's by how far an hour of play can go.
// Refusals are logged and counted.
struct TrustSettings {
  int EnergyPerHour = 60;                // units of energy a player may gain in any hour (one a minute)
  std::int32_t BallsPerUpdate = 110000;  // growth of the ball total in one update
  std::int32_t TicketsPerUpdate = 200;   // tickets added by one update
  std::int64_t BallsPerHour = 200000;    // growth of the ball total over any hour
  std::int64_t TicketsPerHour = 300;     // tickets added over any hour
};

struct ServerConfig {
  ServerSettings Server;
  MetricsSettings Metrics;
  PayloadSettings Payload;
  StoreSettings Store;
  GameSettings Game;
  TrustSettings Trust;
  // The seed of the store's tuning table: the nineteen floats as canonical text, and ServerUrl.
  std::map<std::string, std::string> Tuning;
};

// A missing or unusable setting. The message names the setting (and its environment variable) but never
// repeats a value, since the value may be a secret.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Looks up an environment variable; the process environment unless a test passes its own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// The variable that overrides [section] key: LR_<SECTION>_<KEY> in upper case (LR_SERVER_PORT, LR_TUNING_TURNSPEED).
std::string EnvironmentName(std::string_view section, std::string_view key);

ServerConfig LoadServerConfig(const std::string& path, const Environment& env = ProcessEnvironment());
ServerConfig ParseServerConfig(std::string_view tomlText, const Environment& env, const std::string& sourceName);

}  // namespace backend
