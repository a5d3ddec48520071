// The shared part of the runner figures.
#include "run/Character.h"

#include <cmath>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "run/Ragdoll.h"
#include "run/Settings.h"

float Character::JumpingHeight() const { return Settings::Value(SettingsKey::JumpHeight); }
float Character::MovementSpeed() const { return Settings::Value(SettingsKey::MovementSpeed); }
float Character::JumpingSpeed() const { return Settings::Value(SettingsKey::JumpSpeed); }
float Character::SlidingTime() const { return Settings::Value(SettingsKey::SlidTime); }

// Undoes both the lying shape of a slide and the shortened capsule of a jump, so it sets each
// property that either of them touches.
void Character::ResetCollider() {
  lr::CapsuleCollider* collider = mainCollider.Get();
  if (!collider) return;
  collider->SetCenter(lr::Vec3(0.0f, 0.5f, 0.0f));
  collider->SetDirection(lr::CapsuleCollider::AxisY);
  collider->SetRadius(0.5f);
  collider->SetHeight(3.0f);
}

void Character::PlaySlidingEffect() {
  if (lr::ParticleEffect* effect = slidingEffect.Get()) effect->Play();
}

void Character::ControlAnimation() {
  if (lr::Animator* animator = modelAnimator.Get()) animator->SetFloat("Move", animatorValue);
}

// The flag goes up first here and comes down last in DeactivateRagdoll, which takes these steps in
// reverse. The player's turn and jump routines test it as they go and end when it is set.
void Character::ActivateRagdoll() {
  _isRagdollActivated = true;
  if (lr::CapsuleCollider* collider = mainCollider.Get()) collider->SetEnabled(false);
  if (Ragdoll* ragdoll = modelRagdoll.Get()) ragdoll->ToggleRagdoll(true);
}

void Character::DeactivateRagdoll() {
  if (Ragdoll* ragdoll = modelRagdoll.Get()) ragdoll->ToggleRagdoll(false);
  if (lr::CapsuleCollider* collider = mainCollider.Get()) collider->SetEnabled(true);
  _isRagdollActivated = false;
}

// With a slide of 1 second, Move is 0 at the start, sin(-90 degrees) = -1 at 0.5 and about 0 again
// at 1. The strict test lets a slide of no length still run at least one stretch.
lr::Routine Character::Slide() {
  _isSliding = true;
  PlaySlidingEffect();
  float time = 0.0f;
  // The duration is read anew at every stretch and not scaled: the opponent runs at the base speed.
  while (!(time > SlidingTime())) {
    const float duration = SlidingTime();
    // A slide of no length keeps the figure upright instead of feeding 0/0 to the animation.
    animatorValue = duration > 0.0f ? std::sin(time * -180.0f / duration * (std::numbers::pi_v<float> / 180.0f)) : 0.0f;
    time += lr::Time::DeltaTime();
    co_await lr::NextFrame();
  }
  // The last stretch seldom falls exactly on the end of the curve, so the running value is set
  // outright.
  animatorValue = 0.0f;
  _isSliding = false;
}
