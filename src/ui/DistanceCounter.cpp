// The HUD's distance.
#include "ui/DistanceCounter.h"

#include <cmath>
#include <string>

#include "run/RunManager.h"

// Shows the run's distance rounded down, so 12.9 reads 12, or 0 without a run; enabling rewrites
// the label even when the number is unchanged.
void DistanceCounter::OnEnable() { Show(true); }

void DistanceCounter::OnLateUpdate() { Show(false); }

void DistanceCounter::Show(bool always) {
  const RunManager* run = RunManager::Instance();
  const int distance = run ? static_cast<int>(std::floor(run->PassedDistance())) : 0;
  if (!always && distance == shown) return;
  shown = distance;
  if (lr::Label* l = label.Get()) l->SetText(std::to_string(distance));
}
