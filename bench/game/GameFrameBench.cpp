// Frame cost of the real "Main" scene while the run is on, headless: the host's input latch, the logic
// (input, figure, follower, view, pickups, obstacles), physics steps and trigger notifications, frame
// routines, tweens and animators, and the null renderer. The track and its pools are the game's own. Each
// iteration is one whole host frame of 1/120 s; the counters give the median and the 99th percentile.
// The figure's own collider is switched off, so no obstacle ends the run during the measurement (the
// view's collider, which builds and removes the track, works as in the game). Run at a distance of 0 and of
// 1,000,000 (the percentage frozen at 3, so the track streams by three times as fast).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "content/MainScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/CapsuleCollider.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"

namespace {

struct Game {
  lr::Engine engine{Options()};
  lr::HeadlessHost host{engine, HostOptions()};

  static lr::EngineOptions Options() {
    lr::EngineOptions options;
    options.TargetFrameRate = 120;
    return options;
  }
  static lr::HostOptions HostOptions() {
    lr::HostOptions options;
    options.Kind = lr::HostKind::Headless;
    return options;
  }

  bool RunUntil(bool (*done)(), int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) host.Frame();
    return done();
  }

  // The main scene, started and running at the given distance, its track built up and streaming.
  void Start(float distance) {
    lr::Log::SetQuiet(true);
    RegisterMainScene();
    engine.Construct([] { lr::GameObject::Create("Settings").AddComponent<Settings>().shouldCreateTickets = true; });
    host.Frame();
    engine.LoadSceneAsync("Main");
    if (!RunUntil([] { return RunManager::Instance() != nullptr; }, 10)) throw std::runtime_error("no main scene");
    host.Frame();
    RunManager::Instance()->Play();
    if (!RunUntil([] { return RunManager::Instance()->State() == RunState::Running; }, 2000))
      throw std::runtime_error("the run did not start");
    Player::Instance()->mainCollider->SetEnabled(false);
    RunManager::Instance()->SetPassedDistance(distance);
    for (int i = 0; i < 600; ++i) host.Frame();
    if (RunManager::Instance()->State() != RunState::Running) throw std::runtime_error("the run ended");
  }
};

void BM_MainRunningFrame(benchmark::State& state) {
  Game game;
  game.Start(static_cast<float>(state.range(0)));
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.host.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (RunManager::Instance()->State() != RunState::Running) state.SkipWithError("the run ended while measured");
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["percentage"] = Player::Instance()->GetCurrentPercentage();
  state.counters["distance"] = RunManager::Instance()->PassedDistance();
}

BENCHMARK(BM_MainRunningFrame)->Arg(0)->Arg(1000000)->Iterations(12000)->Unit(benchmark::kMicrosecond);

}  // namespace
