// The player's figure: percentage, forward step, animation parameters, and its lane change, slide and jump.
#include "run/Player.h"

#include <cmath>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "run/InputManager.h"
#include "run/PlayerFollower.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "ui/AudioManager.h"

namespace {

// The swipe stays set until InputManager's late step, so OnUpdate and the routines can all read
// the same one within a frame. Without an InputManager there is no swipe.
InputManager::Direction Swipe() {
  const InputManager* input = InputManager::Instance();
  return input ? input->SwipDirection() : InputManager::Direction::None;
}

void PlaySound(ClipName clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudio(clip, false);
}

// sin(-pi * time / duration), in 32-bit floats in the order the animation has always used; a slide of no
// length keeps the figure upright.
float SlideCurve(float time, float duration) {
  if (!(duration > 0.0f)) return 0.0f;
  const float degrees = time * -180.0f / duration;
  return std::sin(degrees * (std::numbers::pi_v<float> / 180.0f));
}

void SetX(lr::Transform& t, float x) {
  const lr::Vec3 p = t.Position();
  t.SetPosition({x, p.y, p.z});
}

void SetY(lr::Transform& t, float y) {
  const lr::Vec3 p = t.Position();
  t.SetPosition({p.x, y, p.z});
}

}  // namespace

float Player::TrackOffset() const { return Settings::Value(SettingsKey::TrackOffset); }
float Player::TurningSpeed() const { return Settings::Value(SettingsKey::TurnSpeed); }
float Player::BaseLog() const { return Settings::Value(SettingsKey::MovementBaseLog); }
float Player::MaxPercentage() const { return Settings::Value(SettingsKey::MovementMaxPercentage); }
// Running, jumping and turning share one factor, and Slide divides its duration by it. The ground
// covered during a jump, slide or lane change therefore stays about the same as the run gets
// faster.
float Player::ScaledMovementSpeed() { return MovementSpeed() * GetCurrentPercentage(); }
float Player::ScaledJumpingSpeed() { return JumpingSpeed() * GetCurrentPercentage(); }
float Player::ScaledTurningSpeed() { return TurningSpeed() * GetCurrentPercentage(); }

// The speed factor is the logarithm of the passed distance to the base BaseLog: with a base of
// 100, a distance of 1000 gives 1.5. A percentage of -1 means that no value is fixed yet. The base
// has to be above 1, since its logarithm is the divisor.
float Player::GetCurrentPercentage() {
  if (percentage != -1.0f) return percentage;
  const RunManager* run = RunManager::Instance();
  const float base = BaseLog();
  float distance = run ? run->PassedDistance() : 0.0f;
  // Up to the base distance the figure runs at its base speed: log_base(base) is 1.
  if (!(distance > base)) distance = base;
  const float r = static_cast<float>(std::log(static_cast<double>(distance)) / std::log(static_cast<double>(base)));
  // The first value to reach the maximum is kept as it is, even if slightly above it, and later
  // calls return it without looking at the distance.
  if (r >= MaxPercentage()) percentage = r;
  return r;
}

void Player::MoveForward() {
  // The percentage of the distance before this step.
  const float step = MovementSpeed() * GetCurrentPercentage() * lr::Time::DeltaTime();
  lr::Transform& t = GetTransform();
  const lr::Vec3 p = t.Position();
  t.SetPosition({p.x, p.y, p.z + step});
  // Both counters grow by the same step as z. The percentage is derived from the passed distance,
  // so ControlAnimation, called after this, already works with the new one.
  if (RunManager* run = RunManager::Instance()) {
    run->distanceSinceLastTicket += step;
    run->SetPassedDistance(run->PassedDistance() + step);
  }
}

void Player::ControlAnimation() {
  lr::Animator* animator = modelAnimator.Get();
  if (!animator) return;
  animator->SetFloat("Move", animatorValue);
  animator->SetFloat("Percentage", GetCurrentPercentage());
  // A turn made in the air plays no side-step clip, so a jumping figure counts as back to running
  // even while it turns.
  const bool toRun = !_isTurning || _isJumping;
  animator->SetBool("TurnLeftToRun", toRun);
  animator->SetBool("TurnRightToRun", toRun);
  animator->SetBool("ToStepJumping", isStepJumping);
}

void Player::ActivateRagdoll() {
  Character::ActivateRagdoll();
  if (lr::Rigidbody* body = GetComponent<lr::Rigidbody>()) body->SetIsKinematic(true);
}

void Player::DeactivateRagdoll() {
  // The base class enables the capsule again before the body is handed back to physics, so the
  // body does not become dynamic without its main collider.
  Character::DeactivateRagdoll();
  if (lr::Rigidbody* body = GetComponent<lr::Rigidbody>()) body->SetIsKinematic(false);
}

void Player::OnCreate() { ClaimInstance(); }

void Player::OnUpdate() {
  const RunManager* run = RunManager::Instance();
  if (!run || run->State() != RunState::Running) return;
  MoveForward();
  ControlAnimation();
  // A started routine runs its first stretch inside StartRoutine, so the flags it sets are seen below.
  if (!_isJumping) {
    if (!_isTurning && !_isSliding && !isStepJumping && Swipe() == InputManager::Direction::Down)
      StartRoutine(Slide());
    if (!_isJumping && !_isSliding && !isStepJumping && !_isTurning && Swipe() == InputManager::Direction::Up)
      StartRoutine(Jump());
  }
  // A lane change may start during a jump or a slide, but not during another lane change or in
  // step jumping.
  if (_isTurning || isStepJumping) return;
  if (Swipe() == InputManager::Direction::Right) StartRoutine(Turn(true));
  if (Swipe() == InputManager::Direction::Left) StartRoutine(Turn(false));
}

// The lanes are -1, 0 and 1: a right turn is refused at 1 and a left turn at -1, before any flag,
// sound or follower is touched. currentLine changes only on arrival, and _isTurning keeps OnUpdate
// from starting a second turn until then.
lr::Routine Player::Turn(bool right) {
  if ((right && currentLine >= 1) || (!right && currentLine < 0)) co_return;
  if (right)
    _isTurningRight = true;
  else
    _isTurningLeft = true;
  _isTurning = true;
  if (PlayerFollower* follower = PlayerFollower::Instance()) follower->Turn(right);
  PlaySound(ClipName::Turn);
  if (!_isJumping && !_isSliding)
    if (lr::Animator* animator = modelAnimator.Get()) animator->Play(right ? "Right" : "Left");

  lr::Transform& t = GetTransform();
  float newX = t.Position().x;
  // The target is relative to the x at the start. From 0 with an offset of 2 and steps of 0.3, the
  // seventh step reaches 2.1, and the next stretch sets exactly 2, so overshoot does not add up
  // over many turns.
  const float targetX = right ? newX + TrackOffset() : newX - TrackOffset();
  for (;;) {
    // The last step may overshoot; arrival puts the figure exactly on the lane.
    if (right ? !(newX < targetX) : !(newX > targetX)) {
      SetX(t, targetX);
      currentLine += right ? 1 : -1;
      _isTurning = false;
      _isTurningLeft = false;
      _isTurningRight = false;
      co_return;
    }
    // A fallen figure stops where it is: x, currentLine and the turn flags stay as the last
    // stretch left them.
    if (_isRagdollActivated) co_return;
    const float d = lr::Time::DeltaTime() * ScaledTurningSpeed();
    newX = right ? newX + d : newX - d;
    SetX(t, newX);
    co_await lr::NextFrame();
  }
}

// Replaces the shared slide: it lays the capsule along the track, plays the sound and can be cut
// short by a swipe up.
lr::Routine Player::Slide() {
  _isSliding = true;
  if (lr::CapsuleCollider* collider = mainCollider.Get()) {
    collider->SetCenter(slidingColliderPoint ? slidingColliderPoint->GetTransform().LocalPosition() : lr::Vec3(0.0f));
    collider->SetDirection(lr::CapsuleCollider::AxisZ);
    collider->SetRadius(0.4f);
    collider->SetHeight(3.5f);
  }
  PlaySound(ClipName::Slid);
  PlaySlidingEffect();
  // The duration is fixed at the start of the slide.
  const float slidingTime = SlidingTime() / GetCurrentPercentage();
  // A SlidingTime of 1 second at a percentage of 1.25 gives 0.8 seconds, and a jump is then
  // accepted from 0.32 seconds on.
  float time = 0.0f;
  for (;;) {
    if (time > slidingTime) {
      ResetCollider();
      animatorValue = 0.0f;
      _isSliding = false;
      co_return;
    }
    animatorValue = SlideCurve(time, slidingTime);
    time += lr::Time::DeltaTime();
    // Only the last 60 percent of a slide can turn into a jump.
    if (Swipe() == InputManager::Direction::Up && time >= slidingTime * 0.4f) {
      // This way out skips ResetCollider, so the capsule is stood up here, around the jump's own
      // centre. Jump changes only the height and would otherwise keep the lying axis and radius.
      _isSliding = false;
      if (lr::CapsuleCollider* collider = mainCollider.Get()) {
        collider->SetCenter(jumpingColliderPoint ? jumpingColliderPoint->GetTransform().LocalPosition()
                                                 : lr::Vec3(0.0f, 0.5f, 0.0f));
        collider->SetDirection(lr::CapsuleCollider::AxisY);
        collider->SetRadius(0.5f);
        collider->SetHeight(3.0f);
      }
      // Jump's first stretch runs inside this call, so _isJumping is set and animatorValue
      // replaced before this routine ends.
      StartRoutine(Jump());
      co_return;
    }
    co_await lr::NextFrame();
  }
}

lr::Routine Player::Jump() {
  _isJumping = true;
  if (lr::CapsuleCollider* collider = mainCollider.Get()) collider->SetHeight(2.0f);
  PlaySound(ClipName::Jump);
  lr::Transform& t = GetTransform();
  const float minY = t.Position().y;
  const float maxY = t.Position().y + JumpingHeight();
  bool reverse = false;
  float newY = minY;
  for (;;) {
    // The test is strict because newY equals minY on the first stretch; with <= the jump would
    // land before it began.
    if (newY < minY) {
      // The arc may dip below the ground by one step; landing is exact.
      SetY(t, minY);
      ResetCollider();
      animatorValue = 0.0f;
      _isJumping = false;
      co_return;
    }
    if (_isRagdollActivated) co_return;
    const float d = lr::Time::DeltaTime() * ScaledJumpingSpeed();
    newY = reverse ? newY - d : newY + d;
    const float height = JumpingHeight();
    animatorValue = height > 0.0f ? (newY - minY) / height : 0.0f;
    SetY(t, newY);
    // The top may be passed by part of a step: with a height of 2 and steps of 0.3 the figure
    // turns at 2.1, where animatorValue is 1.05. The descent starts with the next stretch.
    if (newY >= maxY) reverse = true;
    if (reverse && Swipe() == InputManager::Direction::Down) {
      // Slide sets a full collider shape of its own and resets it at its end, so no ResetCollider
      // is needed here. The figure drops to its starting height at once, since Slide does not
      // change y.
      _isJumping = false;
      SetY(t, minY);
      StartRoutine(Slide());
      co_return;
    }
    co_await lr::NextFrame();
  }
}
