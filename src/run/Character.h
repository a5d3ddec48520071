// The abstract base of the runner figures (the player's and the opponent's): the collider and model
// references, the action flags, the running animation value, the motion tuning values and the switch
// between the animated model and its ragdoll. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace lr {
class Animator;
class CapsuleCollider;
class GameObject;
class ParticleEffect;
}  // namespace lr

class Ragdoll;

class Character : public lr::Component {
 public:
  // Set by the scene.
  lr::Ref<lr::GameObject> slidingColliderPoint;  // its local position: the collider's centre while sliding
  lr::Ref<lr::GameObject> jumpingColliderPoint;  // its local position: the centre when a slide turns into a jump
  lr::Ref<lr::CapsuleCollider> mainCollider;
  lr::Ref<Ragdoll> modelRagdoll;
  lr::Ref<lr::Animator> modelAnimator;
  lr::Ref<lr::ParticleEffect> slidingEffect;

  // The animation float "Move": 0 running, down to -1 and back over a slide, the jump's height fraction.
  float animatorValue = 0.0f;

  Ragdoll* ModelRagdoll() const { return modelRagdoll.Get(); }
  lr::Animator* ModelAnimator() const { return modelAnimator.Get(); }
  bool IsRagdollActivated() const { return _isRagdollActivated; }
  bool IsSliding() const { return _isSliding; }
  bool IsJumping() const { return _isJumping; }

  // Slot order matters to the subclasses: each overrides in place.
  virtual void MoveForward() = 0;
  virtual lr::Routine Jump() = 0;
  // The shared slide: no collider change, no sound, not cancellable.
  virtual lr::Routine Slide();
  // Sets the float "Move" to animatorValue.
  virtual void ControlAnimation();
  virtual void ActivateRagdoll();
  virtual void DeactivateRagdoll();

 protected:
  // The running shape: centre (0, 0.5, 0), axis Y, radius 0.5, height 3.
  void ResetCollider();
  void PlaySlidingEffect();

  float JumpingHeight() const;
  float MovementSpeed() const;
  float JumpingSpeed() const;
  float SlidingTime() const;

  bool _isRagdollActivated = false;
  bool _isSliding = false;
  bool _isJumping = false;
};
