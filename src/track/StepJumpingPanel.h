// The step-jumping gauge on the HUD: a partly filled image whose colour follows a gradient over its value.
// Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/Image.h"

class StepJumpingPanel : public lr::Component {
 public:
  // Set in the scene.
  lr::Ref<lr::Image> stepJumpingFillImage;
  lr::Gradient stepJumpingGradient;
  // Optional: shades over the gauge below and above the allowed band, filled from their own edge.
  lr::Ref<lr::Image> belowBandImage;
  lr::Ref<lr::Image> aboveBandImage;

  // Shown: the band's shades are set from the tuning values of the moment.
  void SetState(bool state);
  void SetValue(float value);
};
