// The game's only way to the backend: four POST calls under the configured base URL, each a task
// whose result already says how the call went. Game code; reaches the network through platform/net.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "GameData/CallbackLogin.h"
#include "GameData/PlayerData.h"
#include "GameData/SettingData.h"
#include "platform/core/Task.h"
#include "platform/net/HttpResult.h"

namespace lr {

// Class-level members only. Start the calls on the main thread; the HTTP exchange runs in the
// background and the task completes on the main thread. Each call uses a client of its own, makes
// one attempt, keeps nothing afterwards and logs nothing when the transport fails. An answer that
// cannot be read as the expected record counts as a failed call.
class ConnectionManager {
 public:
  ConnectionManager() = delete;

  // The backend base URL: scheme and host, no path, no trailing slash. Set once from configuration
  // before the first call.
  static inline std::string ServerUrl;

  // id goes into PlayerId, nickName into NickName; none is sent as null. On failure: a record with
  // ConnectionTimedOut and no PlayerData, or NickNameRefused when a nickname was sent and the backend
  // refused the request (400).
  static Task<GameData::CallbackLogin> LoginOrRegister(std::optional<std::string> nickName,
                                                       std::optional<std::string> id);
  // True when the backend answered with a 2xx status, whatever the answer's body.
  static Task<bool> UpdatePlayerData(GameData::PlayerData playerData);
  // None on failure.
  static Task<std::optional<GameData::SettingData>> GetSettings();
  // In the backend's order; none on failure.
  static Task<std::optional<std::vector<GameData::PlayerData>>> GetLeaderBoard();

 private:
  static std::string ServerUrlApi() { return ServerUrl + "/api/"; }
  static Task<HttpResult> Post(std::string path, std::string body);
};

}  // namespace lr
