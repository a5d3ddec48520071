// A ball on the track: counts towards the run's balls and plays the ball sound unless it still plays.
#pragma once

#include "track/Collectible.h"

class CollectibleBall : public Collectible {
 public:
  void OnCollect() override;
};
