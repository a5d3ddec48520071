// Keeps its object level with the player along the track while the run is on, moves half a lane per lane
// change, and plays the game-over camera effect (a shake of its virtual camera and a pull-back).
// Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace lr {
class VirtualCamera;
}

class PlayerFollower : public lr::Component, public lr::RefusingSingleton<PlayerFollower> {
 public:
  // Set by the scene: the camera the game-over shake moves (a child of this object, so it may be shaken).
  lr::Ref<lr::VirtualCamera> virtualCamera;

  void Turn(bool right);
  void ActivateGameOverEffect();
  // The x the follower is heading to.
  float NextX() const { return nextX; }

  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  float TrackOffset() const;

  float nextX = 0.0f;
};
