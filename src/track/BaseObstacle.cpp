// A fixed obstacle.
#include "track/BaseObstacle.h"

#include <string>

#include "platform/core/FrameEvents.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "run/Player.h"
#include "run/Ragdoll.h"
#include "run/RunManager.h"
#include "services/AdsManager.h"

void BaseObstacle::OnCreate() {
  if (!randomGiven)
    random = GetGameObject().GetEngine().RandomFor("BaseObstacle/" + std::to_string(GetGameObject().Sequence()));
}

void BaseObstacle::OnTriggerEntered(lr::Collider& other) {
  {
    const Player* player = Player::Instance();
    if (!player || &other.GetGameObject() != &player->GetGameObject()) return;
  }
  // The run ends once: a second obstacle touched in the same physics step finds it over already.
  if (const RunManager* run = RunManager::Instance(); run && run->State() == RunState::Over) return;
  lr::FrameEvents::Emit("hit", "BaseObstacle");
  // 39 of the 100 values show an advertisement.
  if (random.Range(0, 100) > 60)
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
  if (RunManager* run = RunManager::Instance()) run->SetState(RunState::Over);
  if (Player* player = Player::Instance()) {
    player->ActivateRagdoll();
    if (Ragdoll* ragdoll = player->ModelRagdoll()) ragdoll->AddImpulseForce({0.0f, 1.0f, -1.0f});
  }
}
