// Switches a figure's model between its animation and physics, and pushes it when a run ends.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lr {
class Animator;
class Collider;
class Rigidbody;
}  // namespace lr

class Ragdoll : public lr::Component {
 public:
  // Set by the scene: the body part that receives the push.
  lr::Ref<lr::Rigidbody> centerRigidBody;

  // true: physics drives the model; false: the animation does, with every body kinematic and at rest.
  void ToggleRagdoll(bool state);
  // A continuous force along the direction for the next physics step; a near-zero direction pushes nothing.
  void AddImpulseForce(lr::Vec3 direction);

  void OnCreate() override;

 private:
  float ImpulseForce() const;

  lr::Ref<lr::Animator> animator;
  std::vector<lr::Ref<lr::Collider>> colliders;
  std::vector<lr::Ref<lr::Rigidbody>> rigidbodies;
};
