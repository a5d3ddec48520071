// The distance run so far on the HUD, in whole units; the label's text changes only when the number does.
// Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

class DistanceCounter : public lr::Component {
 public:
  // Set by the scene.
  lr::Ref<lr::Label> label;

  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  void Show(bool always);
  int shown = -1;
};
