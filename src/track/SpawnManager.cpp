// The track block pool.
#include "track/SpawnManager.h"

#include <stdexcept>

#include "platform/core/FrameEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "track/TrackBlock.h"

namespace {
constexpr const char* TemplatePath = "TrackBlocks";
constexpr std::string_view CloneSuffix = "(Clone)";
}  // namespace

SpawnManager::ManagedObject::ManagedObject(TrackBlock& copy) : block(copy) {
  copy.GetGameObject().SetActive(false);
  spawned = false;
}

TrackBlock* SpawnManager::ManagedObject::Spawn() {
  spawned = true;
  if (TrackBlock* b = block.Get()) {
    // The whole block is shown before any of its components hears of it, so a component made active here
    // (a figure's ragdoll gathering its parts) finds its children shown too.
    lr::GameObject& object = b->GetGameObject();
    object.GetEngine().Construct([&] { object.SetActive(true); });
    if (lr::FrameEvents::Enabled()) lr::FrameEvents::Emit("spawn", TemplateNameOf(object.Name()));
  }
  return block.Get();
}

TrackBlock* SpawnManager::ManagedObject::Despawn() {
  spawned = false;
  if (TrackBlock* b = block.Get()) {
    b->GetGameObject().SetActive(false);
    if (lr::FrameEvents::Enabled()) lr::FrameEvents::Emit("despawn", TemplateNameOf(b->GetGameObject().Name()));
  }
  return block.Get();
}

std::string SpawnManager::TemplateNameOf(std::string name) {
  for (auto at = name.find(CloneSuffix); at != std::string::npos; at = name.find(CloneSuffix))
    name.erase(at, CloneSuffix.size());
  return name;
}

void SpawnManager::OnCreate() {
  ClaimInstance();
  // Named after this copy of the manager, so each load of the scene lays a track of its own.
  if (!randomGiven)
    random = GetGameObject().GetEngine().RandomFor("SpawnManager/" + std::to_string(GetGameObject().Sequence()));
  // Built at creation rather than at the first frame's start: the view may already reach the starting
  // block in the first physics step, which comes before the first frame's starts.
  BuildPools();
}

void SpawnManager::BuildPools() {
  lr::Engine& engine = GetGameObject().GetEngine();
  managedBlocks.clear();
  trackBlockTemplates = engine.LoadAllTemplates(TemplatePath);
  trackBlockCount = static_cast<int>(trackBlockTemplates.size());
  // The copies' life cycle is held back until all are made; each is deactivated as it is stored, so a
  // waiting copy never runs its enable handling.
  engine.Construct([&] {
    for (const lr::Template& original : trackBlockTemplates) {
      if (managedBlocks.count(original.Name)) {
        lr::Log::Error("Track block template " + original.Name + " is there twice; the pools stop here");
        return;
      }
      std::vector<ManagedObject> pool;
      pool.reserve(static_cast<std::size_t>(std::max(0, maxPoolSize)));
      lr::GameObject& holder = lr::GameObject::Create(original.Name, &GetTransform());
      for (int i = 0; i < maxPoolSize; ++i) {
        lr::GameObject& copy = engine.Instantiate(original, &holder.GetTransform());
        TrackBlock* block = copy.GetComponent<TrackBlock>();
        if (!block) {
          lr::Log::Error("Track block template " + original.Name + " has no TrackBlock component");
          lr::Destroy(copy);
          break;
        }
        pool.emplace_back(*block);
      }
      managedBlocks.emplace(original.Name, std::move(pool));
    }
  });
}

SpawnManager::ManagedObject* SpawnManager::GetFreeObject(const std::string& name) {
  auto it = managedBlocks.find(name);
  if (it == managedBlocks.end()) return nullptr;
  for (ManagedObject& entry : it->second)
    if (!entry.spawned) return &entry;
  return nullptr;
}

SpawnManager::ManagedObject* SpawnManager::GetObject(TrackBlock& reference) {
  auto it = managedBlocks.find(TemplateNameOf(reference.GetGameObject().Name()));
  if (it == managedBlocks.end()) return nullptr;
  for (ManagedObject& entry : it->second)
    if (entry.block.Get() == &reference) return &entry;
  return nullptr;
}

void SpawnManager::SpawnNextTruckBlock(TrackBlock& current, lr::Vec3 position) {
  if (trackBlockCount <= 0) {
    lr::Log::Error("No track block templates under \"TrackBlocks\"; no block placed");
    return;
  }
  int index = random.Range(0, trackBlockCount);
  // Each draw is uniform over all templates, so re-drawing on the asking block's own template leaves the
  // result uniform over the others. With one template there is nothing to choose from.
  if (trackBlockCount != 1) {
    const std::string currentName = TemplateNameOf(current.GetGameObject().Name());
    while (trackBlockTemplates[static_cast<std::size_t>(index)].Name == currentName)
      index = random.Range(0, trackBlockCount);
  }
  const std::string& name = trackBlockTemplates[static_cast<std::size_t>(index)].Name;
  ManagedObject* entry = GetFreeObject(name);
  if (!entry) {
    lr::Log::Error("No free track block of " + name + " in its pool; no block placed");
    return;
  }
  // Activation comes before the move: the block's enable handling runs at its old place, and its ticket
  // placement waits before it reads a position.
  TrackBlock* block = entry->Spawn();
  if (block) block->GetTransform().SetPosition(position);
}

void SpawnManager::DespawnTruckBlock(TrackBlock& current) {
  ManagedObject* entry = GetObject(current);
  if (!entry) {
    lr::Log::Error("Track block " + current.GetGameObject().Name() + " is not in a pool; nothing handed back");
    return;
  }
  entry->Despawn();
}
