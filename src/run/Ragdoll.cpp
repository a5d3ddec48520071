// The ragdoll switch of a figure's model and the push that ends a run.
#include "run/Ragdoll.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "run/Settings.h"

float Ragdoll::ImpulseForce() const {
  return Settings::Value(SettingsKey::RagdollImpulseForce);
}

void Ragdoll::OnCreate() {
  animator = GetComponent<lr::Animator>();
  colliders.clear();
  for (lr::Collider* c : GetGameObject().GetComponentsInChildren<lr::Collider>())
    if (c->Enabled()) colliders.emplace_back(c);
  rigidbodies.clear();
  for (lr::Rigidbody* b : GetGameObject().GetComponentsInChildren<lr::Rigidbody>())
    if (b->Enabled()) rigidbodies.emplace_back(b);
  ToggleRagdoll(false);
}

void Ragdoll::ToggleRagdoll(bool state) {
  if (lr::Animator* a = animator.Get()) a->SetEnabled(!state);
  for (const auto& c : colliders)
    if (lr::Collider* collider = c.Get()) collider->SetEnabled(state);
  for (const auto& b : rigidbodies) {
    lr::Rigidbody* body = b.Get();
    if (!body) continue;
    body->SetIsKinematic(!state);
    // Either way the bodies start at rest: switched on, the figure has just stopped dead against what it
    // ran into, and must not carry the run's speed on past it (out of the picture); switched off, the
    // animation takes over.
    body->SetVelocity(lr::Vec3(0.0f));
    body->SetAngularVelocity(lr::Vec3(0.0f));
  }
}

void Ragdoll::AddImpulseForce(lr::Vec3 direction) {
  lr::Rigidbody* body = centerRigidBody.Get();
  if (!body) return;
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  const lr::Vec3 force = length > 0.00001f ? direction / length * ImpulseForce() : lr::Vec3(0.0f);
  body->AddForce(force, lr::ForceMode::Force);
}
