// Building the running game for the measurements.
#include "RunningGame.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "content/Collectibles.h"
#include "content/MainScene.h"
#include "content/Screen.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"

namespace bench_game {

namespace {

// Brings the game to a running state on a given host and reads the process's memory figures.
// StartRunning builds the persistent objects, loads "Main", starts the run and warms it up, using
// StillRunning both to wait for the start and to check the end. The size functions share
// StatusKilobytes, which finds a key in /proc/self/status.
long long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    if (name == key) {
      long long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  // A missing key gives -1, which the callers turn into -1024 bytes.
  return -1;
}

}  // namespace

lr::EngineOptions GameEngineOptions() {
  lr::EngineOptions options;
  options.TargetFrameRate = 120;
  return options;
}

void StartRunning(lr::Engine& engine, lr::Host& host, int warmUpFrames) {
  lr::Log::SetQuiet(true);
  auto audio = std::make_shared<lr::NullAudioDevice>();
  lr::AttachAudioDevice(engine, audio);
  engine.Construct([&] {
    BuildAudioManager(audio);
    BuildMessageBox();
    BuildScreen();
    lr::GameObject::Create("Settings").AddComponent<Settings>().shouldCreateTickets = true;
  });
  host.Frame();
  RegisterCollectibleTemplates();
  RegisterMainScene();
  engine.LoadSceneAsync("Main");
  // Loading is asynchronous, so frames must pass before the scene's RunManager exists and Play can
  // be called on it.
  FramesUntil(host, [] { return RunManager::Instance() != nullptr; }, 20, "no main scene");
  host.Frame();
  RunManager::Instance()->Play();
  FramesUntil(host, [] { return StillRunning(); }, 4000, "the run did not start");
  // Switched off only once the run is on; a caller that wants collisions enables it again
  // afterwards.
  Player::Instance()->mainCollider->SetEnabled(false);
  for (int i = 0; i < warmUpFrames; ++i) host.Frame();
  if (!StillRunning()) throw std::runtime_error("the run ended during the warm-up");
}

bool StillRunning() {
  // Null until the scene has made its manager, which counts as not running.
  const RunManager* run = RunManager::Instance();
  return run && run->State() == RunState::Running;
}

long long ResidentBytes() { return StatusKilobytes("VmRSS:") * 1024; }
long long PeakResidentBytes() { return StatusKilobytes("VmHWM:") * 1024; }

}  // namespace bench_game
