// The run's result beside the game-over message.
#include "ui/RunResult.h"

#include <cmath>
#include <string>

#include "run/RunManager.h"
#include "ui/MassageBoxManager.h"

void RunResult::OnLateUpdate() {
  const MassageBoxManager* messages = MassageBoxManager::Instance();
  const bool over = messages && messages->ShownMessage() == "ShowGameOverDialogue";
  if (over == shown) return;
  shown = over;
  if (lr::GameObject* p = panel.Get()) p->SetActive(over);
  if (!over) return;
  const RunManager* run = RunManager::Instance();
  const int distance = run ? static_cast<int>(std::floor(run->PassedDistance())) : 0;
  const int best = RunManager::BestDistance();
  if (lr::Label* l = distanceLabel.Get()) l->SetText(std::to_string(distance));
  if (lr::Label* l = ballsLabel.Get()) l->SetText(std::to_string(run ? run->CurrentCollectedBalls() : 0));
  if (lr::Label* l = bestLabel.Get()) l->SetText(std::to_string(best));
  if (lr::GameObject* mark = newBestMark.Get()) mark->SetActive(run && run->SetNewBest());
}
