// A headless engine with the real "Main" scene, optionally with the persistent screen, message box and
// sound player the entry scene would have left behind; the scripted pointer drives it. Frames last 1/128
// of a second, so speeds and durations of the tuning values add up without rounding.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "support/TempDir.h"

namespace lr::test {

inline constexpr int kFramesPerSecond = 128;
inline constexpr float kFrame = 1.0f / kFramesPerSecond;

class RunFixture : public ::testing::Test {
 protected:
  // Loads "Main" (after the managers, when asked for) and runs until its first frame has passed. With the
  // session, the profile and login flow are there too, logged in to nothing (no saved login, no backend).
  void StartMain(bool withManagers, bool withSession = false);
  void SetUp() override {}

  void Frames(int count);
  // Runs frames until done() holds (checked before each); false if maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000);

  // Press now (next frame) and release `to` one frame later; runs both frames, so the second one, the
  // frame of the swipe, has just ended.
  void Swipe(Vec2 from, Vec2 to);
  void Swipe(InputManager::Direction direction);
  void Tap();

  // Play without the intro wait, run until the state is Running, then hold the figure where it is (forward
  // speed 0) so that the track ahead never reaches it; lanes, jumps and slides don't depend on that speed.
  void StartRunning();

  // A tuning value for the rest of the test.
  void Tune(SettingsKey key, float value) { Settings::Instance()->SetFloatKey(key, value); }

  Player& figure() const { return *Player::Instance(); }
  RunManager& run() const { return *RunManager::Instance(); }
  Vec3 FigurePosition() const;
  Transform& Find(const char* name);

  TempDir data{"lr-run-test"};
  Engine engine{Options()};
  std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
  std::unique_ptr<HeadlessHost> host;

 private:
  static EngineOptions Options();
};

}  // namespace lr::test
