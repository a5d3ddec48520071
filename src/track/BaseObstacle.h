// A fixed obstacle: any contact of the runner's own collider with its trigger volume ends the run, now and
// then with an interstitial advertisement, and throws the runner's ragdoll up and back. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Random.h"

namespace lr {
class Collider;
}

class BaseObstacle : public lr::Component {
 public:
  // The source of the advertisement draw; a scene or a test may give it a known one.
  void SetRandom(lr::Random value) {
    random = value;
    randomGiven = true;
  }

 protected:
  void OnCreate() override;
  void OnTriggerEntered(lr::Collider& other) override;

 private:
  lr::Random random{1};
  bool randomGiven = false;
};
