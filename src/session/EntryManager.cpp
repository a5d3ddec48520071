// The login flow: one login or registration, the profile from its answer, the tuning values, then the
// main scene; or the message that says why not.
#include "session/EntryManager.h"

#include <utility>

#include "GameData/CallbackLogin.h"
#include "platform/core/GameObject.h"
#include "run/Settings.h"
#include "session/ConnectionManager.h"
#include "session/GameManager.h"
#include "session/RunReport.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

void ShowConnectionError() {
  if (MassageBoxManager* box = MassageBoxManager::Instance()) box->ShowConnectionErrorDialogue();
}

}  // namespace

void EntryManager::OnCreate() { ClaimInstance(); }

void EntryManager::OnStart() { lr::KeepAcrossSceneLoads(GetGameObject()); }

lr::Task<void> EntryManager::LoginAndLoadRunScene(std::optional<std::string> nickname,
                                                  std::optional<std::string> id) {
  // The flow outlives its first wait; a return to the entry scene meanwhile leaves the answer to nobody.
  const lr::Ref<EntryManager> self(this);
  // Before the first wait, so the nickname panel and its button are gone before a second tap can come.
  if (UI_Manager* ui = UI_Manager::Instance()) ui->ActivatePanel(PanelName::Waiting);

  const GameData::CallbackLogin answer =
      co_await lr::ConnectionManager::LoginOrRegister(std::move(nickname), std::move(id));
  if (!self) co_return;

  switch (answer.ConnectionState) {
    case GameData::ConnectionState::Successful: {
      // A success without a profile to fill is no login at all.
      if (!answer.PlayerData || !answer.PlayerData->PlayerId) {
        ShowConnectionError();
        co_return;
      }
      const GameData::PlayerData& profile = *answer.PlayerData;
      if (GameManager* game = GameManager::Instance()) {
        game->SetUnlimitedEnergy(profile.UnlimitedEnergy);
        game->SetPlayerId(profile.PlayerId);
        game->SetNickName(profile.NickName);
        game->SetPlayerEnergy(profile.Energy);
        game->SetTotalCollectedBalls(profile.Balls);
        game->SetTotalCollectedTickets(profile.Tickets);
      }
      // A run lost when the game was last closed or killed reaches the backend now.
      DeliverKeptRunReport();

      const std::optional<GameData::SettingData> settings = co_await lr::ConnectionManager::GetSettings();
      if (!self) co_return;
      Settings* registry = Settings::Instance();
      // A record the registry refuses is as unusable as none: the run goes on with the values it holds.
      if (!settings || (registry && !registry->SetSettingsFromRemote(*settings))) ShowConnectionError();
      // The main scene loads also after a failed fetch; the message stays up over its lobby.
      if (GameManager* game = GameManager::Instance()) game->LoadRunScene();
      co_return;
    }
    case GameData::ConnectionState::NickNameIsTaken:
      // A saved nickname that is now another player's would be tried again at every start: drop it, so
      // the return to the entry scene asks the device login and then the player for a new one.
      if (GameManager* game = GameManager::Instance()) game->SetNickName(std::nullopt);
      if (UI_Manager* ui = UI_Manager::Instance()) ui->SetNickNameInputField("");
      if (MassageBoxManager* box = MassageBoxManager::Instance()) box->ShowNickNameIsTakenDialogue();
      co_return;
    case GameData::ConnectionState::NickNameRefused:
      if (GameManager* game = GameManager::Instance()) game->SetNickName(std::nullopt);
      if (UI_Manager* ui = UI_Manager::Instance()) ui->RefuseNickName();
      co_return;
    default:
      ShowConnectionError();
      co_return;
  }
}
