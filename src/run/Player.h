// The player's runner figure: while the run is on it moves forward at a speed that grows with the logarithm
// of the distance run, feeds its animator and starts lane changes, jumps and slides from the swipe of the
// frame. Main thread only.
#pragma once

#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "run/Character.h"

class Player : public Character, public lr::RefusingSingleton<Player> {
 public:
  // Set by the step-jumping zone: no action starts while it is set.
  bool isStepJumping = false;

  // The multiplier of the player's speeds: 1 up to the base distance, then log of the distance to that base;
  // frozen for the rest of the figure's life once it reaches the maximum.
  float GetCurrentPercentage();

  void MoveForward() override;
  lr::Routine Jump() override;
  lr::Routine Slide() override;
  void ControlAnimation() override;
  void ActivateRagdoll() override;
  void DeactivateRagdoll() override;

  bool IsTurning() const { return _isTurning; }
  bool IsTurningLeft() const { return _isTurningLeft; }
  bool IsTurningRight() const { return _isTurningRight; }
  // -1 left, 0 middle, 1 right.
  int CurrentLine() const { return currentLine; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  lr::Routine Turn(bool right);

  float TrackOffset() const;
  float TurningSpeed() const;
  float BaseLog() const;
  float MaxPercentage() const;
  float ScaledMovementSpeed();
  float ScaledJumpingSpeed();
  float ScaledTurningSpeed();

  int currentLine = 0;
  bool _isTurning = false;
  bool _isTurningLeft = false;
  bool _isTurningRight = false;
  float percentage = -1.0f;
};
