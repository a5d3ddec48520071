// A step-jumping zone: while the runner is inside, every tap raises a gauge by a fixed amount and it sinks
// at a steady rate between taps; leaving the allowed band on either side ends the run. Main thread only.
#pragma once

#include "platform/core/Component.h"

namespace lr {
class Collider;
}

class StepJumpingObstacle : public lr::Component {
 public:
  bool isPlayerInside = false;
  float CurrentValue() const { return _currentValue; }

  // After the input component, which sets the frame's tap.
  int ExecutionOrder() const override { return 10; }

 protected:
  void OnUpdate() override;
  void OnTriggerEntered(lr::Collider& other) override;
  void OnTriggerLeft(lr::Collider& other) override;

 private:
  float MinValue() const;
  float MaxValue() const;
  float IncrementDelta() const;
  float DecrementDelta() const;

  void SetCurrentValue(float offset);

  float _currentValue = 0;
};
