// The ball pickup.
#include "track/CollectibleBall.h"

#include "run/RunManager.h"
#include "ui/AudioManager.h"

void CollectibleBall::OnCollect() {
  Collectible::OnCollect();
  if (AudioManager* audio = AudioManager::Instance(); audio && !audio->IsPlaying(ClipName::BallCollected))
    audio->PlayAudio(ClipName::BallCollected, false);
  if (RunManager* run = RunManager::Instance()) run->SetCurrentCollectedBalls(run->CurrentCollectedBalls() + 1);
}
