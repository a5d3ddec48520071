// Component enabling and the routines a component owns.
#include "platform/core/Component.h"

#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"

namespace lr {

Component::~Component() {
  // The index keeps raw pointers to the components of shown objects; it lets go of this one here, whichever
  // way it goes (on its own, or with its object or scene).
  if (owner && indexedKinds)
    if (const auto index = owner->GetEngine().FindService<ComponentIndex>()) index->Detached(*this);
  for (auto& s : routines) {
    s->owner = nullptr;
    RoutineScheduler::Stop(s);
  }
}

Transform& Component::GetTransform() const { return owner->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroying && owner && owner->ActiveInHierarchy() && !owner->IsDestroying();
}

bool Component::MarkedForDestruction() const { return destroying || (owner && owner->IsDestroying()); }

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  owner->SyncComponents();
}

RoutineHandle Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(*this, std::move(routine)); }

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle.State()); }

void Component::StopAllRoutines() {
  auto all = routines;
  // Mark them all first, so that a routine waiting on another of this component isn't woken by its end.
  for (auto& s : all) s->stopRequested = true;
  for (auto& s : all) RoutineScheduler::Stop(s);
}

}  // namespace lr
