// The ball pickup.
#include "track/CollectibleBall.h"

#include "platform/core/FrameEvents.h"

#include "run/RunManager.h"
#include "ui/AudioManager.h"

void CollectibleBall::OnCollect() {
  // Switching the trigger volume off first keeps this ball from being counted again before its
  // next enable.
  Collectible::OnCollect();
  if (AudioManager* audio = AudioManager::Instance(); audio && !audio->IsPlaying(ClipName::BallCollected))
    audio->PlayAudio(ClipName::BallCollected, false);
  lr::FrameEvents::Emit("pickup", "ball");
  // Without a run manager the ball still disappears, but counts nowhere.
  if (RunManager* run = RunManager::Instance()) run->SetCurrentCollectedBalls(run->CurrentCollectedBalls() + 1);
}
