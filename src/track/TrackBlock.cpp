// A piece of track and its ticket placement.
#include "track/TrackBlock.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/physics/Collider.h"
#include "run/GameView.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "track/CollectibleTicket.h"
#include "track/SpawnManager.h"

namespace {
// Extends the track ahead of the view, gives up blocks it has left, and decides at each activation
// whether to place a ticket. Enabling starts a routine that waits, then checks distance and
// chance; disabling or destroying removes the ticket, so a reused block starts without one. Blocks
// share the distance counter in RunManager, so one placement holds back the others.
constexpr const char* StartingBlockName = "LobbyBlock";
}

float TrackBlock::CollectibleTicketDistanceDelta() const {
  return Settings::Value(SettingsKey::CollectibleTicketDistanceDelta);
}

float TrackBlock::CollectibleTicketRandomChance() const {
  return Settings::Value(SettingsKey::CollectibleTicketRandomChance);
}

void TrackBlock::OnCreate() {
  // A source given through SetRandom before creation is kept; otherwise the block's sequence
  // number names its source.
  if (!randomGiven)
    random = GetGameObject().GetEngine().RandomFor("TrackBlock/" + std::to_string(GetGameObject().Sequence()));
}

void TrackBlock::OnEnable() { StartRoutine(TryCreateTicket()); }

void TrackBlock::OnDisable() { RemoveTicket(); }

void TrackBlock::OnDestroy() { RemoveTicket(); }

void TrackBlock::RemoveTicket() {
  if (CollectibleTicket* ticket = createdTicket.Get()) lr::Destroy(ticket->GetGameObject());
  // Cleared so that a second call, from OnDestroy after OnDisable, finds nothing, and so the next
  // activation passes the createdTicket check.
  createdTicket = nullptr;
}

void TrackBlock::OnTriggerEntered(lr::Collider& other) {
  if (other.GetGameObject().GetComponent<GameView>() && canCreateNew) CreateNewBlockOnViewEntered();
}

void TrackBlock::OnTriggerLeft(lr::Collider& other) {
  if (other.GetGameObject().GetComponent<GameView>()) DestroyBlockOnViewExited();
}

void TrackBlock::CreateNewBlockOnViewEntered() {
  const lr::Vec3 position = creationPoint ? creationPoint->GetTransform().Position() : GetTransform().Position();
  if (SpawnManager* pool = SpawnManager::Instance()) pool->SpawnNextTruckBlock(*this, position);
}

void TrackBlock::DestroyBlockOnViewExited() {
  if (isCreatedBySpawnManager) {
    if (SpawnManager* pool = SpawnManager::Instance()) pool->DespawnTruckBlock(*this);
  } else {
    lr::Destroy(GetGameObject());
  }
}

lr::Routine TrackBlock::TryCreateTicket() {
  {
    const Settings* settings = Settings::Instance();
    if (!settings || !settings->ShouldCreateTickets() || GetGameObject().Name() == StartingBlockName) co_return;
  }
  // The pool activates a block before it moves it: read no position before this wait.
  co_await lr::Seconds(0.1f);

  RunManager* run = RunManager::Instance();
  if (!run || run->distanceSinceLastTicket < CollectibleTicketDistanceDelta()) co_return;
  const float r = random.Value();
  // With a chance of 0.3 a draw of 0.2 goes on and 0.5 stops; stopping here leaves the distance
  // counter untouched, so a later block can still try.
  if (r > CollectibleTicketRandomChance() || createdTicket) co_return;

  const Settings* settings = Settings::Instance();
  if (!settings || !settings->CollectibleTicketTemplate()) {
    lr::Log::Error("No ticket template in the settings; no ticket placed");
    co_return;
  }
  // Reset only once the template is known to exist, so a setup error does not use up the distance.
  run->distanceSinceLastTicket = 0.0f;
  lr::Transform& parent = collectibleTicketParent ? collectibleTicketParent->GetTransform() : GetTransform();
  lr::GameObject& ticket = lr::Templates::Instantiate(*settings->CollectibleTicketTemplate(), parent.Position(),
                                                      lr::IdentityRotation(), &parent);
  createdTicket = ticket.GetComponent<CollectibleTicket>();
}
