// The pool of track blocks: every template under "TrackBlocks" is copied a fixed number of times before the
// first frame, and blocks are only ever taken out and handed back, never made or destroyed during a run.
// Singleton of the main scene. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Templates.h"

class TrackBlock;

class SpawnManager : public lr::Component, public lr::RefusingSingleton<SpawnManager> {
 public:
  // One copy of a template and whether it is out on the track; the two always change together.
  class ManagedObject {
   public:
    explicit ManagedObject(TrackBlock& block);
    TrackBlock* Spawn();
    TrackBlock* Despawn();

    lr::Ref<TrackBlock> block;
    bool spawned = false;
  };

  int maxPoolSize = 10;
  int trackBlockCount = 0;
  std::vector<lr::Template> trackBlockTemplates;
  std::map<std::string, std::vector<ManagedObject>> managedBlocks;

  // Takes a block of a randomly drawn template (another one than current's when there is a choice) out of
  // its pool and places it at the world position.
  void SpawnNextTruckBlock(TrackBlock& current, lr::Vec3 position);
  // Hands the copy back to its pool.
  void DespawnTruckBlock(TrackBlock& current);

  // The source of the template draws; a scene or a test may give it a known one.
  void SetRandom(lr::Random value) {
    random = value;
    randomGiven = true;
  }

  // A copy's name without every "(Clone)": the name of its template and its pool.
  static std::string TemplateNameOf(std::string name);

 protected:
  void OnCreate() override;

 private:
  void BuildPools();
  ManagedObject* GetFreeObject(const std::string& name);
  ManagedObject* GetObject(TrackBlock& reference);

  lr::Random random{1};
  bool randomGiven = false;
};
