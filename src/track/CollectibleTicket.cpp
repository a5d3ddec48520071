// The ticket pickup.
#include "track/CollectibleTicket.h"

#include "platform/core/FrameEvents.h"

#include "run/RunManager.h"
#include "ui/AudioManager.h"

void CollectibleTicket::OnCollect() {
  Collectible::OnCollect();
  // Only the sound depends on this test: a second ticket taken while the first one's sound still
  // plays is silent, yet is counted below all the same.
  if (AudioManager* audio = AudioManager::Instance(); audio && !audio->IsPlaying(ClipName::TicketCollected))
    audio->PlayAudio(ClipName::TicketCollected, false);
  lr::FrameEvents::Emit("pickup", "ticket");
  if (RunManager* run = RunManager::Instance()) run->SetCurrentCollectedTickets(run->CurrentCollectedTickets() + 1);
}
