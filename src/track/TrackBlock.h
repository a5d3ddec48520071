// One piece of track: the view reaching its trigger volume places the next block, the view leaving it
// returns it to the pool (or destroys the scene's own starting block), and each activation may place one
// ticket by the rule of distance run and chance. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace lr {
class Collider;
}
class CollectibleTicket;

class TrackBlock : public lr::Component {
 public:
  // Set in the template.
  lr::Ref<lr::GameObject> creationPoint;            // where the next block goes
  lr::Ref<lr::GameObject> collectibleTicketParent;  // where a ticket goes
  bool canCreateNew = false;
  bool isCreatedBySpawnManager = true;

  lr::Ref<CollectibleTicket> createdTicket;

  // The source of the ticket draws; a scene or a test may give it a known one.
  void SetRandom(lr::Random value) {
    random = value;
    randomGiven = true;
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEntered(lr::Collider& other) override;
  void OnTriggerLeft(lr::Collider& other) override;

 private:
  float CollectibleTicketDistanceDelta() const;
  float CollectibleTicketRandomChance() const;

  void CreateNewBlockOnViewEntered();
  void DestroyBlockOnViewExited();
  lr::Routine TryCreateTicket();
  void RemoveTicket();

  lr::Random random{1};
  bool randomGiven = false;
};
