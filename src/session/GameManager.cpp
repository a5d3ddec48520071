// The profile on the device and the session's flow: start-up and login, the two scene loads, the reward
// check, push messaging.
#include "session/GameManager.h"

#include <utility>

#include "GameData/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "run/Settings.h"
#include "services/AdsManager.h"
#include "session/AndroidLogin.h"
#include "session/ConnectionManager.h"
#include "session/EntryManager.h"
#include "session/Logo.h"
#include "track/StepJumpingPanel.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

constexpr const char* kIdKey = "ID";
constexpr const char* kNickNameKey = "NICK_NAME";
// A load whose activation is held back reports this once everything but the activation is done.
constexpr float kLoadReady = 0.9f;

// The saved login. A missing value removes its key, so the next start asks the backend again instead
// of logging in with an empty identity.
void SaveLoginValue(const char* key, const std::optional<std::string>& value) {
  lr::PreferenceStore& prefs = lr::Device::Prefs();
  if (value) prefs.SetString(key, *value);
  else prefs.DeleteKey(key);
}

void DestroyObjectOf(lr::Component* component) {
  if (component) lr::Destroy(component->GetGameObject());
}

}  // namespace

void GameManager::OnCreate() {
  // A copy that destroys itself here still makes these settings: they belong to the application.
  ClaimInstance();
  lr::Application::SetTargetFrameRate(120);
  lr::Application::SetKeepScreenAwake(true);
}

void GameManager::OnStart() {
  lr::KeepAcrossSceneLoads(GetGameObject());
  IniPushMessaging();
  const lr::PreferenceStore& prefs = lr::Device::Prefs();
  if (prefs.HasKey(kIdKey) && prefs.HasKey(kNickNameKey)) {
    if (EntryManager* entry = EntryManager::Instance())
      entry->LoginAndLoadRunScene(prefs.GetString(kNickNameKey), prefs.GetString(kIdKey));
    return;
  }
  lr::GameObject::Create("AndroidLogIn").AddComponent<AndroidLogin>();
}

void GameManager::SetUnlimitedEnergy(bool value) {
  _unlimitedEnergy = value;
  UI_Manager* ui = UI_Manager::Instance();
  if (!ui) return;
  ui->UpdatePlayerEnergyLabels(_playerEnergy);
  if (lr::Button* button = ui->EnergyButton()) button->GetGameObject().SetActive(!value);
}

void GameManager::SetPlayerId(std::optional<std::string> value) {
  _playerId = std::move(value);
  SaveLoginValue(kIdKey, _playerId);
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdatePlayerIdLabels(_playerId);
}

void GameManager::SetNickName(std::optional<std::string> value) {
  _nickName = std::move(value);
  SaveLoginValue(kNickNameKey, _nickName);
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdateNickNameLabels(_nickName);
}

void GameManager::SetPlayerEnergy(int value) {
  _playerEnergy = value;
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdatePlayerEnergyLabels(value);
}

void GameManager::SetTotalCollectedTickets(int value) {
  _totalCollectedTickets = value;
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdateTotalCollectedTicketsLabels(value);
}

void GameManager::SetTotalCollectedBalls(int value) {
  _totalCollectedBalls = value;
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdateTotalCollectedBallsLabels(value);
}

lr::Task<bool> GameManager::UpdatePlayerDataAsync(int tickets) {
  if (!_playerId) return lr::Task<bool>::FromResult(false);
  // The profile as it is at the call; later writes don't change a request already made.
  GameData::PlayerData profile;
  profile.UnlimitedEnergy = _unlimitedEnergy;
  profile.PlayerId = _playerId;
  profile.NickName = _nickName;
  profile.Energy = _playerEnergy;
  profile.Balls = _totalCollectedBalls;
  // The tickets of this change (0, or the run's), not the total: the backend adds them.
  profile.Tickets = tickets;
  return lr::ConnectionManager::UpdatePlayerData(std::move(profile));
}

void GameManager::QuitGame() { lr::Application::Quit(); }

void GameManager::OnPhysicsStep() { GetRewardVideo(); }

void GameManager::GetRewardVideo() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->GetIsReward()) return;
  // Only this check clears the flag, so one earned reward is one unit however often the ad was asked for.
  ads->SetReward(false);
  SetPlayerEnergy(_playerEnergy + 1);
  UpdatePlayerDataAsync(0);
}

void GameManager::LoadRunScene() {
  if (!LoadPending()) StartRoutine(LoadRunSceneRoutine());
}

void GameManager::LoadEntryScene() {
  if (!LoadPending()) StartRoutine(LoadEntrySceneRoutine());
}

lr::Routine GameManager::LoadRunSceneRoutine() {
  // First, so the one-second wait below also ends when the load starts from a pause.
  lr::Time::SetTimeScale(1);
  if (UI_Manager* ui = UI_Manager::Instance()) {
    if (StepJumpingPanel* gauge = ui->StepJumping()) gauge->SetState(false);
    ui->ActivatePanel(PanelName::Waiting);
  }
  const std::shared_ptr<lr::SceneLoad> load = lr::SceneManager::LoadSceneAsync("Main");
  pendingLoad = load;
  load->SetAllowSceneActivation(false);
  while (load->Progress() != kLoadReady) co_await lr::NextFrame{};
  co_await lr::Seconds(1.0f);
  if (Logo* logo = Logo::Instance()) logo->DisableAnimator();
  load->SetAllowSceneActivation(true);
}

lr::Routine GameManager::LoadEntrySceneRoutine() {
  // Its one-second wait counts game time; a restart asked for from a stopped game must still end.
  lr::Time::SetTimeScale(1);
  const std::shared_ptr<lr::SceneLoad> load = lr::SceneManager::LoadSceneAsync("Entry");
  pendingLoad = load;
  load->SetAllowSceneActivation(false);
  while (load->Progress() != kLoadReady) co_await lr::NextFrame{};
  co_await lr::Seconds(1.0f);
  if (Logo* logo = Logo::Instance()) logo->DisableAnimator();
  load->SetAllowSceneActivation(true);
  // Destruction takes effect at the end of this frame, before the new entry scene is made, so its
  // session components become the instances; the screen stays and the new scene's copy gives way.
  lr::Destroy(GetGameObject());
  DestroyObjectOf(EntryManager::Instance());
  DestroyObjectOf(Settings::Instance());
  DestroyObjectOf(AudioManager::Instance());
  DestroyObjectOf(MassageBoxManager::Instance());
  DestroyObjectOf(AdsManager::Instance());
}

void GameManager::IniPushMessaging() {
  lr::PushMessaging::CheckAndFixDependenciesAsync([](lr::DependencyStatus status) {
    if (status != lr::DependencyStatus::Available) {
      lr::Log::Error(std::string("Could not resolve all push-messaging dependencies: ") + lr::ToString(status));
      return;
    }
    // A service started by an earlier session already has our handlers; adding them again would log
    // every later event once per return to the entry scene. They go on before the start, so the first
    // token cannot come before them.
    if (!lr::PushMessaging::Started()) {
      lr::PushMessaging::TokenReceived().Add(&GameManager::OnTokenReceived);
      lr::PushMessaging::MessageReceived().Add(&GameManager::OnMessageReceived);
    }
    lr::PushMessaging::StartDefaultInstance();
  });
}

void GameManager::OnTokenReceived(const void* /*sender*/, const lr::TokenReceivedEventArgs& /*token*/) {
  // The token itself stays out of the log.
  lr::Log::Info("Received a push-messaging registration token.");
}

void GameManager::OnMessageReceived(const void* /*sender*/, const lr::MessageReceivedEventArgs& e) {
  lr::Log::Info("Received a new message from: " + e.Message.From);
}
