// The opponent runner: waits, announces a jump or a slide with a sign once the player is near, runs
// towards the player, acts at close range, and ends the run on contact with a push that depends on what it
// was doing. Returns to its place in the block whenever the block goes back to the pool. Main thread only.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "run/Character.h"

namespace lr {
class Collider;
}

class EnemyObstacle : public Character {
 public:
  // Set in the template; both start inactive.
  lr::Ref<lr::GameObject> jumpingIndicator;
  lr::Ref<lr::GameObject> slidingIndicator;

  bool started = false;
  int randomNumber = 0;  // 0 = jump, 1 = slide
  lr::Vec3 oldLocalPosition{0.0f};

  void MoveForward() override;
  lr::Routine Jump() override;
  lr::Routine Slide() override;

  // The source of the action and push draws; a scene or a test may give it a known one.
  void SetRandom(lr::Random value) {
    random = value;
    randomGiven = true;
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnTriggerEntered(lr::Collider& other) override;

 private:
  float StartingDistance() const;
  float LaunchingDistance() const;
  // Distance to the player along the track only.
  float DistanceFromPlayer() const;

  lr::Routine StartingState();
  lr::Routine WaitForPlayerToMove();
  lr::Routine WaitForPlayerToAct();

  lr::Random random{1};
  bool randomGiven = false;
  // The model's place under the opponent: a jump cut short by the block's return would leave it in the air.
  lr::Vec3 modelLocalPosition{0.0f};
};
