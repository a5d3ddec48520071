// The step-jumping gauge on the HUD.
#include "track/StepJumpingPanel.h"

void StepJumpingPanel::SetState(bool state) { GetGameObject().SetActive(state); }

void StepJumpingPanel::SetValue(float value) {
  if (lr::Image* fill = stepJumpingFillImage.Get()) {
    fill->SetFillAmount(value);
    fill->SetColour(stepJumpingGradient.Evaluate(value));
  }
}
