// The opponent runner.
#include "track/EnemyObstacle.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/FrameEvents.h"
#include "platform/core/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "run/Player.h"
#include "run/Ragdoll.h"
#include "run/RunManager.h"
#include "run/Settings.h"

float EnemyObstacle::StartingDistance() const {
  return Settings::Value(SettingsKey::EnemyObstacleStartingDistance);
}

float EnemyObstacle::LaunchingDistance() const {
  return Settings::Value(SettingsKey::EnemyObstacleLaunchingDistance);
}

float EnemyObstacle::DistanceFromPlayer() const {
  const Player* player = Player::Instance();
  if (!player) return std::numeric_limits<float>::infinity();
  return std::abs(GetTransform().Position().z - player->GetTransform().Position().z);
}

void EnemyObstacle::OnCreate() {
  oldLocalPosition = GetTransform().LocalPosition();
  if (Ragdoll* model = modelRagdoll.Get()) modelLocalPosition = model->GetTransform().LocalPosition();
  if (!randomGiven)
    random = GetGameObject().GetEngine().RandomFor("EnemyObstacle/" + std::to_string(GetGameObject().Sequence()));
}

void EnemyObstacle::OnEnable() { StartRoutine(StartingState()); }

void EnemyObstacle::OnDisable() {
  // The action's routine ends here before it can restore the running shape itself.
  ResetCollider();
  GetTransform().SetLocalPosition(oldLocalPosition);
  if (Ragdoll* model = modelRagdoll.Get()) model->GetTransform().SetLocalPosition(modelLocalPosition);
  _isSliding = false;
  _isJumping = false;
  started = false;
  DeactivateRagdoll();
}

void EnemyObstacle::OnUpdate() {
  if (started) MoveForward();
  ControlAnimation();
}

void EnemyObstacle::MoveForward() {
  lr::Vec3 p = GetTransform().Position();
  p.z -= MovementSpeed() * GetGameObject().GetEngine().DeltaTime();
  GetTransform().SetPosition(p);
}

lr::Routine EnemyObstacle::StartingState() {
  randomNumber = random.Range(0, 2);
  co_await lr::Seconds(2.0f);
  co_await WaitForPlayerToMove();
}

lr::Routine EnemyObstacle::WaitForPlayerToMove() {
  // Each test after a wait uses the distance measured before that wait.
  float distance = DistanceFromPlayer();
  while (distance > StartingDistance()) {
    distance = DistanceFromPlayer();
    co_await lr::NextFrame();
  }
  if (lr::GameObject* sign = randomNumber != 0 ? slidingIndicator.Get() : jumpingIndicator.Get()) sign->SetActive(true);
  co_await WaitForPlayerToAct();
}

lr::Routine EnemyObstacle::WaitForPlayerToAct() {
  started = true;
  float distance = DistanceFromPlayer();
  while (distance > LaunchingDistance()) {
    distance = DistanceFromPlayer();
    co_await lr::NextFrame();
  }
  if (lr::GameObject* sign = jumpingIndicator.Get()) sign->SetActive(false);
  if (lr::GameObject* sign = slidingIndicator.Get()) sign->SetActive(false);
  // The action is a routine of its own; this one and the two waiting for it end now.
  if (randomNumber == 1)
    StartRoutine(Slide());
  else if (randomNumber == 0)
    StartRoutine(Jump());
}

lr::Routine EnemyObstacle::Slide() {
  if (lr::CapsuleCollider* collider = mainCollider.Get()) {
    if (const lr::GameObject* point = slidingColliderPoint.Get())
      collider->SetCenter(point->GetTransform().LocalPosition());
    collider->SetRadius(0.4f);
    collider->SetHeight(0.4f);
  }
  co_await Character::Slide();
  ResetCollider();
}

lr::Routine EnemyObstacle::Jump() {
  _isJumping = true;
  if (lr::CapsuleCollider* collider = mainCollider.Get()) {
    if (const lr::GameObject* point = jumpingColliderPoint.Get())
      collider->SetCenter(point->GetTransform().LocalPosition());
    collider->SetRadius(0.5f);
    collider->SetHeight(3.0f);
  }
  // The model jumps, not the opponent's own transform, so its run along the track goes on underneath.
  const float minY = modelRagdoll ? modelRagdoll->GetTransform().Position().y : 0.0f;
  const float maxY = minY + JumpingHeight();
  float newY = minY;
  bool falling = false;
  while (newY >= minY) {
    const float step = JumpingSpeed() * GetGameObject().GetEngine().DeltaTime();
    newY = falling ? newY - step : newY + step;
    // A jump of no height stays on the ground in the animation instead of dividing by zero.
    animatorValue = JumpingHeight() > 0.0f ? (newY - minY) / JumpingHeight() : 0.0f;
    if (Ragdoll* model = modelRagdoll.Get()) {
      lr::Vec3 p = model->GetTransform().Position();
      p.y = newY;
      model->GetTransform().SetPosition(p);
    }
    if (newY >= maxY) falling = true;
    co_await lr::NextFrame();
  }
  if (Ragdoll* model = modelRagdoll.Get()) {
    lr::Vec3 p = model->GetTransform().Position();
    p.y = minY;
    model->GetTransform().SetPosition(p);
  }
  ResetCollider();
  _isJumping = false;
}

void EnemyObstacle::OnTriggerEntered(lr::Collider& other) {
  Player* player = other.GetGameObject().GetComponent<Player>();
  if (!player || player != Player::Instance()) return;
  // The run ends once: a second obstacle touched in the same physics step finds it over already.
  if (const RunManager* run = RunManager::Instance(); run && run->State() == RunState::Over) return;
  player->ActivateRagdoll();
  // Both draws are always made.
  const lr::Vec3 side = random.Range(0, 2) == 0 ? lr::Vec3(-1, 0, 0) : lr::Vec3(1, 0, 0);
  const lr::Vec3 vertical = random.Range(0, 2) == 0 ? lr::Vec3(0, 1, 0) : lr::Vec3(0, -1, 0);
  if (Ragdoll* ragdoll = player->ModelRagdoll()) {
    if (IsSliding()) ragdoll->AddImpulseForce(side);
    if (IsJumping()) ragdoll->AddImpulseForce(side + vertical);
    if (!IsSliding() && !IsJumping()) ragdoll->AddImpulseForce(side + lr::Vec3(0, 0, -1));
  }
  lr::FrameEvents::Emit("hit", "EnemyObstacle");
  if (RunManager* run = RunManager::Instance()) run->SetState(RunState::Over);
}
