// One whole game for a test: the real server over HTTPS on loopback (its store recording every profile
// update), a fresh device folder, the engine on a headless host with the silent sound device, and the
// game's real scenes and templates. The entry scene is started by Launch.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/TestServer.h"
#include "backend/store/Store.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "support/TempDir.h"
#include "ui/UI_Manager.h"

namespace lr {
class Button;
}

namespace session_test {

// The real SQLite store, with every profile update recorded, and a switch that makes updates fail the way
// a broken database does (the server answers with an error status).
class RecordingStore : public backend::Store {
 public:
  explicit RecordingStore(std::unique_ptr<backend::Store> inner) : inner(std::move(inner)) {}

  std::optional<backend::PlayerRecord> FindPlayer(std::string_view playerId) override;
  backend::RegisterOutcome Register(std::string_view playerId, std::string_view nickName, std::int32_t energy) override;
  backend::UpdateOutcome ApplyUpdate(const backend::ProfileUpdate& update) override;
  std::vector<backend::PlayerRecord> Leaderboard(int limit) override { return inner->Leaderboard(limit); }
  std::vector<backend::PlayerRecord> ListPlayers(int offset, int limit) override { return inner->ListPlayers(offset, limit); }
  bool SetEnergy(std::string_view playerId, std::int32_t energy) override { return inner->SetEnergy(playerId, energy); }
  bool SetUnlimitedEnergy(std::string_view playerId, bool unlimited) override {
    return inner->SetUnlimitedEnergy(playerId, unlimited);
  }
  std::map<std::string, std::string> Tuning() override { return inner->Tuning(); }
  void SetTuning(std::string_view key, std::string_view value) override { inner->SetTuning(key, value); }
  void SeedTuning(const std::map<std::string, std::string>& defaults) override { inner->SeedTuning(defaults); }

  // A player as an earlier session left it, without a recorded update.
  void SeedPlayer(const std::string& playerId, const std::string& nickName, int energy, int balls = 0, int tickets = 0);
  std::vector<backend::ProfileUpdate> Updates();

  std::atomic<bool> failUpdates{false};

 private:
  std::unique_ptr<backend::Store> inner;
  std::mutex mutex;
  std::vector<backend::ProfileUpdate> updates;
};

struct GameSessionOptions {
  // No server at all: the backend address points at a port where nobody listens.
  bool withBackend = true;
  // Tuning values the server serves instead of its defaults (as text, as the store keeps them).
  std::map<std::string, std::string> tuning;
  // The longest nickname the server takes, in code points.
  int nickNameMax = 32;
};

class GameSession {
 public:
  explicit GameSession(GameSessionOptions options = {});
  ~GameSession();

  // Starts the entry scene, as the executable does.
  void Launch();
  // Closes the game as a player's close does (the engine goes, answers still on their way are dropped) and
  // starts it again on the same device and backend, up to the entry scene's load: call Launch next.
  void Reopen();
  // Frames of the headless host until done() holds; false when the real-time limit passed first.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60));
  // Frames for this much game time (at least one frame).
  void RunFor(double gameSeconds);

  // The requests the server has answered on this path ("/api/Game/Login").
  int Requests(const std::string& path);

  bool PanelShown(PanelName name) const;
  // The main scene's run in its lobby, the lobby panel shown.
  bool InLobby() const;
  bool MessageUp() const;
  std::string MessageText() const;
  // The shown button that the scene wired to this handler, or null.
  lr::Button* ButtonFor(const std::string& handlerName) const;
  // Components of this type alive in the persistent scene.
  template <class T>
  int LiveCount() const;

  RecordingStore& Store() { return *store; }
  lr::Engine& GetEngine() { return *engine; }
  std::string DeviceId() const;

 private:
  lr::test::TempDir dataDir{"lr-session-device"};
  lr::test::TempDir storeDir{"lr-session-store"};
  RecordingStore* store = nullptr;
  std::unique_ptr<backend::test::TestServer> server;
  std::unique_ptr<lr::Engine> engine;
  std::shared_ptr<lr::AudioDevice> audio;
  std::unique_ptr<lr::HeadlessHost> host;
  void Open();
};

template <class T>
int GameSession::LiveCount() const {
  int count = 0;
  for (lr::GameObject* root : engine->PersistentScene().RootObjects())
    count += static_cast<int>(root->GetComponentsInChildren<T>(true).size());
  return count;
}

// The texts of the messages the session shows.
inline const std::string kConnectionErrorText =
    "خطأ أثناء الاتصال بالشبكة\nهل ترغب بإعادة تشغيل اللعبة؟";
inline const std::string kNickNameTakenText = "اسم المستخدم هذا قد تم أخذه مسبقًا\nهل ترغب بالمحاولة مجددًا؟";
inline const std::string kNoEnergyText =
    "لا تملك طاقة كافية\nهل ترغب بمشاهدة إعلان للحصول على مزيد من الطاقة؟";

}  // namespace session_test
