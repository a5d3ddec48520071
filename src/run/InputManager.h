// Turns the primary pointer into the run's two inputs: a tap in the frame of a press, and a swipe direction
// in the frame of a release far enough from the press. Its per-frame step runs before every other one, and
// its late step clears the swipe. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

class InputManager : public lr::Component, public lr::RefusingSingleton<InputManager> {
 public:
  enum class Direction { None = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

  // The pointer went down in this frame (held until this component's next per-frame step).
  bool IsTaping() const { return _isTaping; }
  // The swipe recognised in this frame, or None.
  Direction SwipDirection() const { return _swipDirection; }

  // Readers (the player, the step-jumping zone) must see this frame's result.
  static constexpr int InputExecutionOrder = -1000;
  int ExecutionOrder() const override { return InputExecutionOrder; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  float DeltaDistance() const;

  bool _isTaping = false;
  Direction _swipDirection = Direction::None;
  lr::Vec3 startTouch{0.0f};
};
