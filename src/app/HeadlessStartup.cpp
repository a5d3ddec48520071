// The headless start-up driver: watches the screen and the run from outside and quits when it is over.
#include "app/HeadlessStartup.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "run/RunManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

// A message that stays up this long (unscaled seconds) is the start-up's end.
constexpr double kMessageSettles = 2.0;

bool PanelShown(const UI_Manager& ui, PanelName name) {
  for (const StateTransformPair& pair : ui.panels)
    if (pair.name == name) return pair.panel && pair.panel->ActiveInHierarchy();
  return false;
}

lr::Button* SignInButton(const UI_Manager& ui) {
  for (lr::Button* button : ui.GetGameObject().GetComponentsInChildren<lr::Button>())
    if (button->HandlerName() == "AndroidSignIn") return button;
  return nullptr;
}

}  // namespace

HeadlessStartup::HeadlessStartup(lr::Engine& engine, double timeLimit, int lobbyFrames)
    : engine(engine), timeLimit(timeLimit), lobbyFrames(lobbyFrames) {
  systemId = engine.AddSystem(lr::FramePhase::Render, [this](float) { Step(); });
}

HeadlessStartup::~HeadlessStartup() { engine.RemoveSystem(systemId); }

void HeadlessStartup::Step() {
  if (outcome != StartupOutcome::Running) return;
  const MassageBoxManager* box = MassageBoxManager::Instance();
  const bool messageUp = box && box->IsShowingMassageBox();
  const RunManager* run = RunManager::Instance();

  if (run && run->State() == RunState::Lobby && !messageUp) {
    if (++framesInLobby >= lobbyFrames) {
      outcome = StartupOutcome::ReachedLobby;
      engine.RequestQuit();
    }
    return;
  }

  if (messageUp) {
    if (messageSince < 0) messageSince = engine.UnscaledTime();
    if (engine.UnscaledTime() - messageSince >= kMessageSettles) {
      outcome = StartupOutcome::BackendFailed;
      engine.RequestQuit();
    }
    return;
  }
  messageSince = -1.0;

  UI_Manager* ui = UI_Manager::Instance();
  if (ui && !typedNickName && PanelShown(*ui, PanelName::AndroidLogIn)) {
    // A nickname that is this device's own, so a second machine doesn't find it taken.
    const std::string nickName = "runner-" + lr::Device::UniqueIdentifier().substr(0, 8);
    lr::Log::Info("headless start-up: registering the nickname " + nickName);
    ui->SetNickNameInputField(nickName);
    typedNickName = true;
    if (lr::Button* button = SignInButton(*ui); !button || !button->Tap()) ui->AndroidSignIn();
    return;
  }

  if (engine.UnscaledTime() > timeLimit) {
    outcome = StartupOutcome::TimedOut;
    engine.RequestQuit();
  }
}
