// The follower of the player's figure and the game-over camera effect.
#include "run/PlayerFollower.h"

#include "platform/anim/Tween.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"

float PlayerFollower::TrackOffset() const {
  return Settings::Value(SettingsKey::TrackOffset);
}

void PlayerFollower::OnCreate() { ClaimInstance(); }

void PlayerFollower::OnLateUpdate() {
  const RunManager* run = RunManager::Instance();
  const Player* player = Player::Instance();
  if (!run || !player || run->State() != RunState::Running) return;
  lr::Transform& t = GetTransform();
  const lr::Vec3 p = t.Position();
  t.SetPosition({p.x, p.y, player->GetTransform().Position().z});
}

void PlayerFollower::Turn(bool right) {
  // Half a lane per change: the view stays between the middle lane and the figure's lane.
  nextX = right ? nextX + 0.5f * TrackOffset() : nextX - 0.5f * TrackOffset();
  // Only the newest move runs, so the last one started decides where the follower ends.
  lr::Tween::KillTweensOf(GetTransform());
  lr::Tween::MoveX(GetTransform(), nextX, 0.5f).SetSnapping(false);
}

void PlayerFollower::ActivateGameOverEffect() {
  if (lr::VirtualCamera* camera = virtualCamera.Get())
    lr::Tween::Shake(camera->GetTransform(), 0.5f, lr::Vec3(0.25f), 10, 90.0f, false, true, lr::ShakeRandomness::Full);
  const lr::Vec3 from = GetTransform().Position();
  lr::Tween::Move(GetTransform(), from - lr::Vec3(0.0f, 0.0f, 4.5f), 4.5f).SetSnapping(false);
}
