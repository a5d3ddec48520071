// The step-jumping gauge on the HUD.
#include "track/StepJumpingPanel.h"

#include <algorithm>

#include "run/Settings.h"

// Turns a value into fill and colour, and limits into shades. The band is read only on showing, so
// tuning changes wait for the next SetState(true).
void StepJumpingPanel::SetState(bool state) {
  if (state) {
    const float low = Settings::Value(SettingsKey::StepJumpingMin);
    const float high = Settings::Value(SettingsKey::StepJumpingMax);
    if (lr::Image* below = belowBandImage.Get()) below->SetFillAmount(std::clamp(low, 0.0f, 1.0f));
    // For example, a maximum of 0.8 shades the top 0.2.
    if (lr::Image* above = aboveBandImage.Get()) above->SetFillAmount(std::clamp(1.0f - high, 0.0f, 1.0f));
  }
  GetGameObject().SetActive(state);
}

void StepJumpingPanel::SetValue(float value) {
  if (lr::Image* fill = stepJumpingFillImage.Get()) {
    fill->SetFillAmount(value);
    fill->SetColour(stepJumpingGradient.Evaluate(value));
  }
}
