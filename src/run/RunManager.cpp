// The run's state machine, the play routine and the run report.
#include "run/RunManager.h"

#include "platform/core/FrameEvents.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "run/Player.h"
#include "run/PlayerFollower.h"
#include "run/Settings.h"
#include "session/EntryManager.h"
#include "session/GameManager.h"
#include "session/RunReport.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

constexpr const char* BestDistanceKey = "BestDistance";

// Without a UI manager, or with one that has no animator, the request is dropped.
void PlayUiState(const char* state) {
  if (UI_Manager* ui = UI_Manager::Instance())
    if (lr::Animator* animator = ui->animator()) animator->Play(state);
}

}  // namespace

float RunManager::TimeToStart() const {
  return Settings::Value(SettingsKey::TimeToStart);
}

// Without a device this reads 0, the same as a device on which no run has been stored yet.
int RunManager::BestDistance() {
  return lr::Device::Installed() ? lr::Device::Prefs().GetInt(BestDistanceKey, 0) : 0;
}

// The state is stored before its effects run, so code reached from them already reads the new
// value through State(). The three managers may each be missing; their effects are then skipped
// and the rest still happen.
void RunManager::SetState(RunState value) {
  _state = value;
  lr::FrameEvents::Emit("state", RunStateName(value));
  UI_Manager* ui = UI_Manager::Instance();
  AudioManager* audio = AudioManager::Instance();
  MassageBoxManager* messages = MassageBoxManager::Instance();
  switch (value) {
    case RunState::Lobby:
      // Paused sets the scale to 0, so both ways out of it, Lobby and Running, put it back to 1.
      lr::Time::SetTimeScale(1.0f);
      if (ui) ui->ActivatePanel(PanelName::Lobby);
      if (audio) {
        // A run left from the pause message still has its music playing: the sound outlives the scene.
        audio->StopAudio(ClipName::Background);
        audio->PlayAudio(ClipName::Lobby, true);
      }
      break;
    case RunState::Verifying:
      break;
    case RunState::Intro:
      if (ui) ui->DeactivateAllPanels();
      if (audio) {
        audio->PlayAudio(ClipName::Referee, false);
        audio->PlayAudioAfter(ClipName::Background, ClipName::Referee, true);
        audio->StopAudio(ClipName::Lobby);
      }
      break;
    case RunState::Paused:
      if (messages) messages->ShowGamePausedDialogue();
      lr::Time::SetTimeScale(0.0f);
      break;
    case RunState::Running:
      if (ui) ui->ActivatePanel(PanelName::GamePlay);
      lr::Time::SetTimeScale(1.0f);
      break;
    case RunState::Over:
      if (lr::Device::Installed()) {
        // The cast drops the fraction: a run of 812.9 counts as 812. With 812 already stored, the
        // strict comparison below makes it no new best.
        const int distance = static_cast<int>(_passedDistance);
        if (distance > BestDistance()) {
          lr::Device::Prefs().SetInt(BestDistanceKey, distance);
          _setNewBest = true;
        }
      }
      // The time scale stays 1: the ragdoll falls and the camera pulls back under the message.
      // Reported at once, not as the scene is left: a game closed at the message must not lose the run.
      if (IsInstance() && !reported && EntryManager::Instance()) {
        // Set before the report goes out, so entering Over again cannot send the same run twice.
        reported = true;
        ReportLostRun(_currentCollectedBalls, _currentCollectedTickets);
      }
      if (messages) messages->ShowGameOverDialogue();
      // The follower copies the player's z only while the state is Running. Over is already stored
      // here, so its late update leaves the pull-back alone.
      if (PlayerFollower* follower = PlayerFollower::Instance()) follower->ActivateGameOverEffect();
      if (audio) {
        audio->PlayAudio(ClipName::GameOver, false);
        audio->StopAudio(ClipName::Background);
      }
      if (lr::Device::Installed()) lr::Device::Haptic(lr::HapticKind::Failure);
      break;
  }
}

void RunManager::SetCurrentCollectedBalls(int value) {
  _currentCollectedBalls = value;
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdateCurrentCollectedBallsLabels(value);
}

void RunManager::SetCurrentCollectedTickets(int value) {
  _currentCollectedTickets = value;
  if (UI_Manager* ui = UI_Manager::Instance()) ui->UpdateCurrentCollectedTicketsLabels(value);
}

void RunManager::Play() { StartRoutine(PlayRoutine()); }

// Runs over many frames: the energy check, the intro with its timed wait, the walk-in, then
// Running. A co_return in the energy part ends it before the intro begins.
lr::Routine RunManager::PlayRoutine() {
  PlayUiState("CloseLobby");

  // Without the entry scene there is no profile to spend energy from.
  GameManager* game = GameManager::Instance();
  if (EntryManager::Instance() && game && !game->UnlimitedEnergy()) {
    // No state has been written yet at this point, so the run stays in the state it had. The
    // routine lasts until the message is closed and spends nothing.
    if (game->PlayerEnergy() <= 0) {
      if (MassageBoxManager* messages = MassageBoxManager::Instance()) messages->ShowNoEnoughEnergyDialouge();
      while (MassageBoxManager::Instance() && MassageBoxManager::Instance()->IsShowingMassageBox())
        co_await lr::NextFrame();
      co_return;
    }
    SetState(RunState::Verifying);
    // The unit is taken before the update starts, so 3 becomes 2 first; the intro follows only
    // once the update has reported success.
    game->SetPlayerEnergy(game->PlayerEnergy() - 1);
    const lr::Task<bool> update = game->UpdatePlayerDataAsync(0);
    while (!update.IsDone()) co_await lr::NextFrame();
    // Failed is tested first, so the result is read only from a task that did not fail.
    if (update.Failed() || !update.Result()) {
      if (MassageBoxManager* messages = MassageBoxManager::Instance()) messages->ShowConnectionErrorDialogue();
      co_return;
    }
  }

  SetState(RunState::Intro);
  if (Player* player = Player::Instance()) {
    if (lr::Animator* animator = player->ModelAnimator()) {
      animator->SetFloat("Percentage", player->GetCurrentPercentage());
      animator->SetBool("FromLobyToIdel", true);
    }
  }
  if (lr::Animator* referee = refereeAnimator.Get()) referee->SetBool("Start", true);
  if (lr::Animator* rig = lobbyVCAnimator.Get()) rig->Play("StartingLobbyVC");

  // Read when the routine gets here, so values taken from the backend at login apply; the default
  // is 2 seconds.
  co_await lr::Seconds(TimeToStart());

  if (lr::VirtualCamera* follower = followerVC.Get()) follower->SetPriority(200);
  // The walk-in is the only mover during the intro: the figure's own step acts only while running.
  for (;;) {
    // Looked up again after every wait, as the figure may be gone by the next frame; the loop then
    // ends and Running is still entered.
    Player* player = Player::Instance();
    // Tested before the step: at z 4.9 the figure moves once more and may end a little beyond 5,
    // while one already past 5 does not move here.
    if (!player || player->GetTransform().Position().z > 5.0f) break;
    player->MoveForward();
    player->ControlAnimation();
    co_await lr::NextFrame();
  }
  // Only from here on does the follower keep level with the player's z; during the walk-in its
  // late update returns early.
  SetState(RunState::Running);
}

void RunManager::OnCreate() { ClaimInstance(); }

void RunManager::OnStart() {
  PlayUiState("Idle");
  // Both counters go through their setters so that the labels show 0 as well.
  SetCurrentCollectedTickets(0);
  SetCurrentCollectedBalls(0);
  SetState(RunState::Lobby);
}
