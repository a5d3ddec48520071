/*
 * Brings up the real main scene without a window and drives it frame by frame for the tests of a
 * run. StartMain must come first: it creates the host that the frame, swipe and tap helpers go
 * through, and leaves the run in the lobby. StartRunning then takes it from there to the running
 * state. Time passes only when a helper calls the host's Frame, so tests can count exact frames.
 */
#include "run/RunFixture.h"

#include <cstdlib>

#include "content/MainScene.h"
#include "content/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "session/EntryManager.h"
#include "session/GameManager.h"

namespace lr::test {

// The fixed seed and frame rate make a run repeatable, which the exact comparisons in the tests
// depend on.
EngineOptions RunFixture::Options() {
  EngineOptions options;
  options.TargetFrameRate = kFramesPerSecond;
  options.Seed = 7;
  return options;
}

void RunFixture::StartMain(bool withManagers, bool withSession) {
  // Setting LR_TEST_LOG to any value, even an empty one, turns the log on.
  Log::SetQuiet(std::getenv("LR_TEST_LOG") == nullptr);
  DeviceOptions device;
  device.DataDirectory = data.Path();
  Device::Install(device);
  HostOptions options;
  options.Kind = HostKind::Headless;
  host = std::make_unique<HeadlessHost>(engine, options);
  if (withManagers) {
    engine.Construct([&] {
      BuildAudioManager(audio);
      BuildMessageBox();
      BuildScreen();
      if (withSession) {
        GameObject::Create("GameManager").AddComponent<GameManager>();
        GameObject::Create("EntryManager").AddComponent<EntryManager>();
      }
    });
    // The profile sets the game's own frame rate; these tests count in frames of 1/128 s.
    Application::SetTargetFrameRate(kFramesPerSecond);
    Frames(1);
    // Without a saved login the profile starts the device login, which has no backend here; the tests
    // set the profile themselves.
    if (withSession)
      for (GameObject* object : engine.ActiveScene().RootObjects())
        if (object->Name() == "AndroidLogIn") Destroy(*object);
  }
  // The block and pickup templates exist before any scene uses them, as at start-up.
  RegisterMainScene();
  // Settings that already exist are kept, along with whatever was tuned on them.
  if (!Settings::Instance()) {
    // The entry scene's registry, with the defaults.
    engine.Construct([] {
      GameObject& object = GameObject::Create("Settings");
      object.AddComponent<Settings>().shouldCreateTickets = true;
    });
    Frames(1);
  }
  engine.LoadSceneAsync("Main");
  // The load finishes in a later frame, so the scene's name is polled. A failed assertion returns
  // only from this function; when it is called from SetUp, gtest then skips the test body.
  ASSERT_TRUE(RunUntil([&] { return engine.ActiveScene().Name() == "Main"; }, 10));
  Frames(1);
  ASSERT_NE(RunManager::Instance(), nullptr);
  ASSERT_NE(Player::Instance(), nullptr);
  ASSERT_EQ(run().State(), RunState::Lobby);
}

void RunFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) host->Frame();
}

// Checks before each frame and once after the last, so a condition that already holds runs no
// frame at all.
bool RunFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    host->Frame();
  }
  return done();
}

// The press falls in the first frame and the release in the second, so on return the last frame
// run is the one that saw the swipe.
void RunFixture::Swipe(Vec2 from, Vec2 to) {
  host->Pointer().Press(from).ReleaseAt(to, 1);
  Frames(2);
}

void RunFixture::Swipe(InputManager::Direction direction) {
  const Vec2 from{540.0f, 900.0f};
  Vec2 to = from;
  switch (direction) {
    case InputManager::Direction::Up: to.y += 200.0f; break;
    case InputManager::Direction::Down: to.y -= 200.0f; break;
    case InputManager::Direction::Right: to.x += 200.0f; break;
    case InputManager::Direction::Left: to.x -= 200.0f; break;
    // Press and release at the same point, which is no swipe.
    case InputManager::Direction::None: break;
  }
  Swipe(from, to);
}

void RunFixture::Tap() {
  host->Pointer().Tap({540.0f, 900.0f});
  Frames(2);
}

void RunFixture::StartRunning() {
  // Shortens the wait before the run; the value of 2 is put back once the run has started. The
  // speed is zeroed last, so the figure then stays where it is on the track.
  Tune(SettingsKey::TimeToStart, 0.0f);
  run().Play();
  ASSERT_TRUE(RunUntil([&] { return run().State() == RunState::Running; }));
  Tune(SettingsKey::TimeToStart, 2.0f);
  Tune(SettingsKey::MovementSpeed, 0.0f);
}

Vec3 RunFixture::FigurePosition() const { return figure().GetTransform().Position(); }

Transform& RunFixture::Find(const char* name) {
  GameObject* object = engine.ActiveScene().Find(name);
  // A reference can't stand for a missing object, so a wrong name ends the test with an exception
  // that gives the name.
  if (!object) throw std::runtime_error(std::string("no object ") + name);
  return object->GetTransform();
}

}  // namespace lr::test
