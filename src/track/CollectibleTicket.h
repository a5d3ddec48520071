// A ticket placed on a track block: counts towards the run's tickets and plays the ticket sound unless it
// still plays.
#pragma once

#include "track/Collectible.h"

class CollectibleTicket : public Collectible {
 public:
  void OnCollect() override;
};
