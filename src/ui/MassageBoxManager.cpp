// The game's messages: fixed texts and actions on one box.
#include "ui/MassageBoxManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "run/RunManager.h"
#include "services/AdsManager.h"
#include "session/GameManager.h"
#include "ui/AudioManager.h"
#include "ui/UI_Manager.h"

namespace {

// "This user name has already been taken. Would you like to try again?"
constexpr const char* NickNameIsTakenText =
    "\u0627\u0633\u0645 \u0627\u0644\u0645\u0633\u062a\u062e\u062f\u0645 \u0647\u0630\u0627 \u0642\u062f \u062a\u0645 "
    "\u0623\u062e\u0630\u0647 \u0645\u0633\u0628\u0642\u064b\u0627\n\u0647\u0644 \u062a\u0631\u063a\u0628 "
    "\u0628\u0627\u0644\u0645\u062d\u0627\u0648\u0644\u0629 \u0645\u062c\u062f\u062f\u064b\u0627\u061f";
// "An error while connecting to the network. Would you like to restart the game?"
constexpr const char* ConnectionErrorText =
    "\u062e\u0637\u0623 \u0623\u062b\u0646\u0627\u0621 \u0627\u0644\u0627\u062a\u0635\u0627\u0644 "
    "\u0628\u0627\u0644\u0634\u0628\u0643\u0629\n\u0647\u0644 \u062a\u0631\u063a\u0628 \u0628\u0625\u0639\u0627\u062f\u0629 "
    "\u062a\u0634\u063a\u064a\u0644 \u0627\u0644\u0644\u0639\u0628\u0629\u061f";
// "Paused. Would you like to continue?"
constexpr const char* GamePausedText =
    "\u0625\u064a\u0642\u0627\u0641 \u0645\u0624\u0642\u062a\n\u0647\u0644 \u062a\u0631\u063a\u0628 "
    "\u0628\u0627\u0644\u0645\u062a\u0627\u0628\u0639\u0629\u061f";
// "You lost the game. Go back to the start screen" (the second line starts with a space, no question mark).
constexpr const char* GameOverText =
    "\u062e\u0633\u0631\u062a \u0627\u0644\u0644\u0639\u0628\u0629\n \u0647\u0644 \u062a\u0631\u064a\u062f "
    "\u0627\u0644\u0639\u0648\u062f\u0629 \u0644\u0634\u0627\u0634\u0629 \u0627\u0644\u0628\u062f\u0621";
// "You don't have enough energy. Would you like to watch an advertisement to get more energy?"
constexpr const char* NoEnoughEnergyText =
    "\u0644\u0627 \u062a\u0645\u0644\u0643 \u0637\u0627\u0642\u0629 \u0643\u0627\u0641\u064a\u0629\n\u0647\u0644 "
    "\u062a\u0631\u063a\u0628 \u0628\u0645\u0634\u0627\u0647\u062f\u0629 \u0625\u0639\u0644\u0627\u0646 "
    "\u0644\u0644\u062d\u0635\u0648\u0644 \u0639\u0644\u0649 \u0645\u0632\u064a\u062f \u0645\u0646 "
    "\u0627\u0644\u0637\u0627\u0642\u0629\u061f";

void LoadEntryScene() {
  if (GameManager* game = GameManager::Instance()) game->LoadEntryScene();
}
void LoadRunScene() {
  if (GameManager* game = GameManager::Instance()) {
    game->LoadRunScene();
    return;
  }
  // A start straight into the main scene has no session to load it: it loads again by itself, from a
  // stopped game too.
  lr::Time::SetTimeScale(1);
  lr::SceneManager::LoadSceneAsync("Main");
}
void QuitGame() {
  if (GameManager* game = GameManager::Instance()) game->QuitGame();
}

void SetShown(lr::Component* component, bool shown) {
  if (component) component->GetGameObject().SetActive(shown);
}

}  // namespace

std::string_view MassageBoxManager::NameOf(Message message) {
  switch (message) {
    case Message::None: return "";
    case Message::NickNameIsTaken: return "ShowNickNameIsTakenDialogue";
    case Message::ConnectionError: return "ShowConnectionErrorDialogue";
    case Message::GamePaused: return "ShowGamePausedDialogue";
    case Message::GameOver: return "ShowGameOverDialogue";
    case Message::NoEnoughEnergy: return "ShowNoEnoughEnergyDialouge";
  }
  return "";
}

void MassageBoxManager::OnCreate() { ClaimInstance(); }

void MassageBoxManager::OnStart() {
  if (IsInstance()) lr::KeepAcrossSceneLoads(GetGameObject());
}

void MassageBoxManager::ShowNickNameIsTakenDialogue() {
  shownMessage = Message::NickNameIsTaken;
  Show(NickNameIsTakenText, LoadEntryScene, QuitGame, false);
}

void MassageBoxManager::ShowConnectionErrorDialogue() {
  shownMessage = Message::ConnectionError;
  Show(ConnectionErrorText, LoadEntryScene, QuitGame, false);
}

void MassageBoxManager::ShowGamePausedDialogue() {
  shownMessage = Message::GamePaused;
  Show(
      GamePausedText,
      [] {
        if (RunManager* run = RunManager::Instance()) run->SetState(RunState::Running);
      },
      LoadRunScene, false);
}

void MassageBoxManager::ShowGameOverDialogue() {
  shownMessage = Message::GameOver;
  Show(GameOverText, LoadRunScene, nullptr, true);
}

void MassageBoxManager::ShowNoEnoughEnergyDialouge() {
  shownMessage = Message::NoEnoughEnergy;
  Show(NoEnoughEnergyText, [this] { ShowRewardEnergyVideo(); }, QuitGame, false);
}

void MassageBoxManager::ShowRewardEnergyVideo() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
  // The play routine closed the lobby before it found no energy; "Idle" brings it back.
  if (UI_Manager* ui = UI_Manager::Instance())
    if (lr::Animator* animator = ui->animator()) animator->Play("Idle");
}

void MassageBoxManager::OnButtonTappedEffect() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudio(ClipName::OnButtonTapped, false);
}

void MassageBoxManager::Show(const std::string& content, Action acceptAction, Action rejectAction, bool isInfo) {
  // A message put up over another replaces its actions: one tap must never run two messages' actions.
  for (lr::Button* button : {acceptButton.Get(), rejectButton.Get(), okButton.Get()})
    if (button) button->RemoveAllListeners();

  _isShowingMassageBox = true;
  if (lr::Animator* background = backgroundAnimator.Get()) {
    SetShown(background, true);
    background->Play("FadeIn");
  }
  if (lr::Animator* box = BoxAnimator.Get()) {
    SetShown(box, true);
    box->Play("BounceIn");
  }
  SetShown(acceptButton.Get(), true);
  SetShown(rejectButton.Get(), true);
  SetShown(okButton.Get(), false);
  if (contentRTL) contentRTL->SetText(content);

  // Each button: the box goes down first, then the action, then the tap sound, so the action already
  // sees no box up.
  auto wire = [this](lr::Button* button, const Action& action) {
    if (!button) return;
    button->AddListener(*this, [this] { Hide(); });
    if (action) button->AddListener(*this, action);
    button->AddListener(*this, [this] { OnButtonTappedEffect(); });
  };
  if (isInfo) {
    SetShown(acceptButton.Get(), false);
    SetShown(rejectButton.Get(), false);
    SetShown(okButton.Get(), true);
    wire(okButton.Get(), acceptAction);
  }
  wire(acceptButton.Get(), acceptAction);
  wire(rejectButton.Get(), rejectAction);
}

void MassageBoxManager::Hide() {
  _isShowingMassageBox = false;
  SetShown(backgroundAnimator.Get(), false);
  SetShown(BoxAnimator.Get(), false);
  for (lr::Button* button : {acceptButton.Get(), rejectButton.Get(), okButton.Get()})
    if (button) button->RemoveAllListeners();
}
