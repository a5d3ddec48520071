// The backend client: request bodies, the POST itself, and answers turned into results.
#include "session/ConnectionManager.h"

#include <utility>

#include "GameData/ENC_DEC.h"
#include "GameData/Json.h"
#include "GameData/SendData.h"
#include "GameData/SendREsData.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace lr {
namespace {

GameData::CallbackLogin Failed(GameData::ConnectionState state) {
  GameData::CallbackLogin result;
  result.ConnectionState = state;
  return result;
}

GameData::CallbackLogin NoConnection() { return Failed(GameData::ConnectionState::ConnectionTimedOut); }

// The backend answered and refused what was sent: an answer, not a failed connection.
bool IsRefusal(const HttpResult& answer) {
  return !answer.Succeeded() && answer.Failure().Kind == HttpFailureKind::ErrorStatus && answer.Failure().Status == 400;
}

// The envelope that carries json enciphered; none when the cipher has no key, so that its failure
// text never travels as if it were a cipher text.
std::optional<std::string> Envelope(const std::string& json) {
  GameData::ENC_DEC::Result enciphered = GameData::ENC_DEC::TryEncode(json);
  if (!enciphered.Text) {
    Log::Error("the payload cipher is not configured; the backend call was not sent");
    return std::nullopt;
  }
  GameData::SendREsData envelope;
  envelope.dataform = std::move(*enciphered.Text);
  return GameData::ToJson(envelope);
}

// The fetch calls identify nobody: a request record with both members none, sent in the clear.
std::string AnonymousBody() { return GameData::ToJson(GameData::SendData{}); }

}  // namespace

Task<HttpResult> ConnectionManager::Post(std::string path, std::string body) {
  // The client lives in this frame until the answer is in, and goes with it on every path.
  HttpClient client;
  client.SetHeader("Content-Type", "application/json;charset=UTF-8");
  client.SetTextEncoding(TextEncoding::Utf8);
  co_return co_await client.Post(ServerUrlApi() + path, body);
}

Task<GameData::CallbackLogin> ConnectionManager::LoginOrRegister(std::optional<std::string> nickName,
                                                                 std::optional<std::string> id) {
  GameData::SendData request;
  request.PlayerId = std::move(id);
  const bool withNickName = nickName.has_value();
  request.NickName = std::move(nickName);
  const std::optional<std::string> body = Envelope(GameData::ToJson(request));
  if (!body) co_return NoConnection();

  const HttpResult answer = co_await Post("Game/Login", *body);
  if (withNickName && IsRefusal(answer)) co_return Failed(GameData::ConnectionState::NickNameRefused);
  if (!answer.Succeeded()) co_return NoConnection();
  GameData::ReadResult<GameData::CallbackLogin> read = GameData::ReadCallbackLogin(answer.Response().Text);
  // The callers read the profile of a successful login: one without a profile is as unusable as
  // an answer that is not a login record at all.
  if (!read.Record) co_return NoConnection();
  if (read.Record->ConnectionState == GameData::ConnectionState::Successful && !read.Record->PlayerData) {
    co_return NoConnection();
  }
  co_return std::move(*read.Record);
}

Task<bool> ConnectionManager::UpdatePlayerData(GameData::PlayerData playerData) {
  const std::optional<std::string> body = Envelope(GameData::ToJson(playerData));
  if (!body) co_return false;
  const HttpResult answer = co_await Post("Game/Update", *body);
  co_return answer.Succeeded();
}

Task<std::optional<GameData::SettingData>> ConnectionManager::GetSettings() {
  const HttpResult answer = co_await Post("Player/GetSetting", AnonymousBody());
  if (!answer.Succeeded()) co_return std::nullopt;
  co_return GameData::ReadSettingData(answer.Response().Text).Record;
}

Task<std::optional<std::vector<GameData::PlayerData>>> ConnectionManager::GetLeaderBoard() {
  const HttpResult answer = co_await Post("Player/GetLeaderBoard", AnonymousBody());
  if (!answer.Succeeded()) co_return std::nullopt;
  co_return GameData::ReadPlayerList(answer.Response().Text).Record;
}

}  // namespace lr
