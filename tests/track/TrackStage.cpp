/*
 * Builds a running game without a window for the track tests and gives them the moves to set up a
 * scene and measure it. StartMain has to come first: it creates the host that Frames and RunUntil
 * drive, and loads the scene whose singletons the other helpers dereference. ClearTrack then sends
 * the spawned blocks back to their pools, so that Place finds free copies there. Failed set-up
 * steps are reported through gtest assertions, while failed lookups by name throw.
 */
#include "track/TrackStage.h"

#include <stdexcept>

#include "content/Collectibles.h"
#include "content/MainScene.h"
#include "content/Screen.h"
#include "platform/ads/Ads.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "run/Ragdoll.h"
#include "services/AdsManager.h"

namespace lr::test {

EngineOptions TrackStage::Options() {
  EngineOptions options;
  options.TargetFrameRate = kFramesPerSecond;
  options.Seed = 11;
  return options;
}

void TrackStage::StartMain() {
  Log::SetQuiet(true);
  DeviceOptions device;
  device.DataDirectory = data.Path();
  Device::Install(device);
  // An interstitial never finishes loading here, so every show attempt leaves its log line.
  AdsOptions ads;
  ads.LoadDelaySeconds = 1e9;
  AdNetwork::Configure(ads);
  HostOptions options;
  options.Kind = HostKind::Headless;
  options.HeadlessScreenSize = screenSize;
  host = std::make_unique<HeadlessHost>(engine, options);
  AttachAudioDevice(engine, audio);
  // The entry scene's registry takes the ticket template when it is made.
  RegisterCollectibleTemplates();
  engine.Construct([&] {
    BuildAudioManager(audio);
    BuildMessageBox();
    BuildScreen();
    GameObject::Create("AdsManager").AddComponent<AdsManager>();
    GameObject::Create("Settings").AddComponent<Settings>().shouldCreateTickets = true;
  });
  Frames(1);
  RegisterMainScene();
  engine.LoadSceneAsync("Main");
  // A failed ASSERT returns from this function only; the caller carries on unless it checks for
  // the fatal failure itself.
  ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene().Name() == "Main"; }, 10));
  Frames(1);
  ASSERT_NE(SpawnManager::Instance(), nullptr);
  ASSERT_NE(Player::Instance(), nullptr);
  ASSERT_NE(RunManager::Instance(), nullptr);
}

void TrackStage::ClearTrack() {
  GameObject* view = engine.ActiveScene().Find("GameView");
  ASSERT_NE(view, nullptr);
  view->SetActive(false);
  Frames(2);
  // The last block placed lies beyond the view's reach: it was never entered, so it is never left.
  for (auto& [name, entries] : pool().managedBlocks)
    for (auto& entry : entries)
      if (entry.spawned) pool().DespawnTruckBlock(*entry.block);
  Frames(1);
  for (const auto& [name, entries] : pool().managedBlocks)
    for (const auto& entry : entries) ASSERT_FALSE(entry.spawned) << name;
}

void TrackStage::Frames(int count) {
  for (int i = 0; i < count; ++i) host->Frame();
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame, and a limit of 10 gives at most 10 frames and 11 tests.
bool TrackStage::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    host->Frame();
  }
  return done();
}

void TrackStage::Tap() { host->Pointer().Press({540.0f, 900.0f}).Release(1); }

TrackBlock& TrackStage::Place(const std::string& templateName, Vec3 at) {
  auto it = pool().managedBlocks.find(templateName);
  if (it == pool().managedBlocks.end()) throw std::runtime_error("no pool " + templateName);
  for (auto& entry : it->second)
    if (!entry.spawned) {
      TrackBlock* block = entry.Spawn();
      block->GetTransform().SetPosition(at);
      return *block;
    }
  throw std::runtime_error("no free copy of " + templateName);
}

void TrackStage::MovePlayer(Vec3 at) { player().GetTransform().SetPosition(at); }

GameObject& TrackStage::Under(const GameObject& root, const std::string& name, int index) {
  int seen = 0;
  std::function<GameObject*(const GameObject&)> find = [&](const GameObject& o) -> GameObject* {
    for (Transform* child : o.GetTransform().Children()) {
      // The count rises only on a name match and is shared by the whole recursion. With index 1
      // the first match compares 0, its own children are searched next, and the second match met
      // is returned. The root itself is never a candidate.
      if (child->Owner().Name() == name && seen++ == index) return &child->Owner();
      if (GameObject* found = find(child->Owner())) return found;
    }
    return nullptr;
  };
  GameObject* found = find(root);
  if (!found) throw std::runtime_error("no " + name + " #" + std::to_string(index) + " under " + root.Name());
  return *found;
}

namespace {

struct RigMomentum {
  Vec3 momentum{0.0f};
  float mass = 0;
};

RigMomentum MomentumOf(const GameObject& model) {
  RigMomentum out;
  for (const Rigidbody* body : model.GetComponentsInChildren<Rigidbody>(true)) {
    out.momentum += body->Velocity() * body->Mass();
    out.mass += body->Mass();
  }
  return out;
}

}  // namespace

Vec3 TrackStage::PushAfterHit(int maxFrames) {
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void;
  // after a miss the measurement still runs.
  EXPECT_TRUE(RunUntil([&] { return run().State() == RunState::Over; }, maxFrames)) << "no hit";
  const GameObject& model = player().ModelRagdoll()->GetGameObject();
  const RigMomentum before = MomentumOf(model);
  PhysicsWorld& world = PhysicsWorld::Of(engine);
  const auto steps = world.StepCount();
  // Exactly one step may pass, because the gravity term below covers a single step. A frame that
  // ran two would jump over the equality and fail here.
  EXPECT_TRUE(RunUntil([&] { return world.StepCount() == steps + 1; }, 10));
  const RigMomentum after = MomentumOf(model);
  // Gravity alone adds mass × g × step to the momentum: 70 kg at -9.81 over 0.02 s would give
  // about -13.7 in y, which is taken out here.
  const Vec3 push = after.momentum - before.momentum - world.Gravity() * (before.mass * engine.FixedDeltaTime());
  const float length = glm::length(push);
  // A change too small to have a direction gives the zero vector instead of a division by nearly
  // zero.
  return length > 1e-6f ? push / length : Vec3(0.0f);
}

}  // namespace lr::test
