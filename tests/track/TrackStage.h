// A headless engine with the real "Main" scene and the managers the entry scene leaves behind (sound,
// message box, screen, ads); the scripted pointer drives it. Frames last 1/128 of a second. The track the
// view built at the start can be cleared, so a test places exactly the blocks it looks at.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "support/TempDir.h"
#include "track/SpawnManager.h"
#include "track/TrackBlock.h"

namespace lr::test {

inline constexpr int kFramesPerSecond = 128;
inline constexpr float kFrame = 1.0f / kFramesPerSecond;

class TrackStage : public ::testing::Test {
 public:
  void StartMain();
  // Switches the view off: every block it had reached goes (pooled ones back to the pool, the starting
  // block destroyed), and no block is placed or returned by the view from now on.
  void ClearTrack();

  void Frames(int count);
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000);
  void Tap();
  void Tune(SettingsKey key, float value) { Settings::Instance()->SetFloatKey(key, value); }

  // Takes the first free copy of the template out of its pool, as the pool does, and puts it at `at`.
  TrackBlock& Place(const std::string& templateName, Vec3 at);
  void Return(TrackBlock& block) { pool().DespawnTruckBlock(block); }
  // Puts the runner's own object (and so its collider) at a world position.
  void MovePlayer(Vec3 at);
  // A named object under a block, depth first.
  GameObject& Under(const GameObject& root, const std::string& name, int index = 0);

  // Runs frames until the run is over, then the one physics step after the hit, in which the push acts;
  // answers the direction of the change of the runner's ragdoll momentum in that step, gravity taken out.
  // A push pushes the whole rig, so its momentum shows the push whatever the joints do.
  Vec3 PushAfterHit(int maxFrames = 400);

  Player& player() const { return *Player::Instance(); }
  RunManager& run() const { return *RunManager::Instance(); }
  SpawnManager& pool() const { return *SpawnManager::Instance(); }

  // The headless screen, in pixels; set before StartMain.
  Vec2 screenSize{1080.0f, 1920.0f};
  TempDir data{"lr-track-test"};
  Engine engine{Options()};
  std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
  std::unique_ptr<HeadlessHost> host;
  LogCapture log;

 private:
  static EngineOptions Options();
};

}  // namespace lr::test
