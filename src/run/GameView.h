// Keeps its object (which carries the collider the track blocks react to) level with the player along the
// track, in every run state. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

class GameView : public lr::Component, public lr::RefusingSingleton<GameView> {
 public:
  void OnCreate() override;
  void OnLateUpdate() override;
};
