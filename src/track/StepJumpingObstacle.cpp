// The step-jumping zone and its gauge.
#include "track/StepJumpingObstacle.h"

#include "platform/core/FrameEvents.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/Ragdoll.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "track/StepJumpingPanel.h"
#include "ui/UI_Manager.h"

namespace {

// Looked up anew at each use; null without a UI manager, in which case the gauge still runs and
// can end the run, only undisplayed.
StepJumpingPanel* Panel() {
  const UI_Manager* ui = UI_Manager::Instance();
  return ui ? ui->StepJumping() : nullptr;
}

}  // namespace

float StepJumpingObstacle::MinValue() const { return Settings::Value(SettingsKey::StepJumpingMin); }
float StepJumpingObstacle::MaxValue() const { return Settings::Value(SettingsKey::StepJumpingMax); }
float StepJumpingObstacle::IncrementDelta() const { return Settings::Value(SettingsKey::StepJumpingIcrementDelta); }
float StepJumpingObstacle::DecrementDelta() const { return Settings::Value(SettingsKey::StepJumpingDecrementDelta); }

void StepJumpingObstacle::OnTriggerEntered(lr::Collider& other) {
  Player* player = other.GetGameObject().GetComponent<Player>();
  if (!player || player != Player::Instance()) return;
  isPlayerInside = true;
  player->isStepJumping = true;
  // Every entry starts again from the middle of the band, whatever an earlier visit left: limits
  // of 2 and 8 give 5.
  _currentValue = (MaxValue() + MinValue()) * 0.5f;
  // The fill shows the value from the first frame's update on.
  if (StepJumpingPanel* panel = Panel()) panel->SetState(true);
}

void StepJumpingObstacle::OnTriggerLeft(lr::Collider& other) {
  Player* player = other.GetGameObject().GetComponent<Player>();
  if (!player || player != Player::Instance()) return;
  isPlayerInside = false;
  player->isStepJumping = false;
  if (StepJumpingPanel* panel = Panel()) panel->SetState(false);
}

void StepJumpingObstacle::OnUpdate() {
  if (!isPlayerInside) return;
  const RunManager* run = RunManager::Instance();
  // Outside a running game the value neither sinks nor is tested, so a run that is over is not
  // ended again each frame.
  if (!run || run->State() != RunState::Running) return;
  const InputManager* input = InputManager::Instance();
  if (input && input->IsTaping()) {
    // A tap adds its full amount however short the frame.
    SetCurrentValue(IncrementDelta());
    if (lr::Device::Installed()) lr::Device::Haptic(lr::HapticKind::SoftImpact);
  } else {
    // Scaled by the frame's time, so the value sinks equally fast at any frame rate: a decrement
    // of 2 takes off 0.5 in a quarter of a second.
    SetCurrentValue(-(DecrementDelta() * GetGameObject().GetEngine().DeltaTime()));
  }
}

// Takes the change to add, not the new value. With a band of 2 to 8, a tap of 3 from 5 gives 8 and
// the run goes on; the same tap from 5.5 gives 8.5 and ends it.
void StepJumpingObstacle::SetCurrentValue(float offset) {
  _currentValue += offset;
  if (StepJumpingPanel* panel = Panel()) panel->SetValue(_currentValue);
  // The band's edges themselves are allowed.
  if (_currentValue < MinValue() || _currentValue > MaxValue()) {
    lr::FrameEvents::Emit("hit", "StepJumpingObstacle");
    if (RunManager* run = RunManager::Instance()) run->SetState(RunState::Over);
    if (Player* player = Player::Instance()) {
      player->ActivateRagdoll();
      // The push is forward along the track, where a fixed obstacle throws the runner up and back.
      if (Ragdoll* ragdoll = player->ModelRagdoll()) ragdoll->AddImpulseForce({0.0f, 0.0f, 1.0f});
    }
  }
}
