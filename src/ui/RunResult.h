// What a lost run came to, shown beside the game-over message: the distance run, the balls collected and
// the device's best distance (this run's, when it went furthest). Stays on a shown object of the message
// box's canvas and shows its panel while the game-over message is up; the run's HUD, which would show the
// same numbers under it, is hidden meanwhile. Main thread only.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

class RunResult : public lr::Component {
 public:
  // Set by the scene.
  lr::Ref<lr::GameObject> panel;
  lr::Ref<lr::Label> distanceLabel;
  lr::Ref<lr::Label> ballsLabel;
  lr::Ref<lr::Label> bestLabel;
  // Shown beside the best distance when this run set it.
  lr::Ref<lr::GameObject> newBestMark;
  // Plays "Flash" (a short red flash over the whole screen) as the result comes up: the hit reads as one.
  lr::Ref<lr::Animator> flash;

  void OnLateUpdate() override;

 private:
  void ShowHud(bool show);

  bool shown = false;
  lr::Ref<lr::GameObject> hiddenHud;
};
