// Frame cost of the real "Main" scene while the run is on, headless: the host's input latch, the logic
// (input, figure, follower, view, pickups, obstacles), physics steps and trigger notifications, frame
// routines, tweens and animators, and the null renderer. The track and its pools are the game's own. Each
// iteration is one whole host frame of 1/120 s; the counters give the median and the 99th percentile.
// The figure's own collider is switched off, so no obstacle ends the run during the measurement (the
// view's collider, which builds and removes the track, works as in the game).
//
// Two runs are compared: one from the start (distance 0) and one at a distance of 1,000,000, where the
// percentage is frozen at 3 and the track streams by three times as fast. The machines this runs on are
// shared virtual ones whose speed drifts by half between seconds and between processes, so the two are
// measured in one process and interleaved: each round loads "Main" afresh for each distance in turn (the
// order alternating between rounds), warms the run up and measures a block of frames. median_ratio is the
// median over rounds of the ratio of the two blocks' medians, each pair measured side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "RunningGame.h"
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

constexpr std::array<float, 2> kDistances{0.0f, 1000000.0f};
constexpr int kRounds = 40;
constexpr int kFramesPerBlock = 500;
constexpr int kWarmUpFrames = 600;

struct Game {
  lr::Engine engine{bench_game::GameEngineOptions()};
  lr::HeadlessHost host{engine, HostOptions()};

  static lr::HostOptions HostOptions() {
    lr::HostOptions options;
    options.Kind = lr::HostKind::Headless;
    return options;
  }

  Game() {
    lr::Log::SetQuiet(true);
    RegisterMainScene();
    engine.Construct([] { lr::GameObject::Create("Settings").AddComponent<Settings>().shouldCreateTickets = true; });
    host.Frame();
  }

  // "Main" loaded afresh (a new run manager and figure, so a new percentage), the run started and running
  // at the given distance, its track built up and streaming.
  void StartRunAt(float distance) {
    const RunManager* previous = RunManager::Instance();
    engine.LoadSceneAsync("Main");
    bench_game::FramesUntil(
        host, [previous] { return RunManager::Instance() != nullptr && RunManager::Instance() != previous; }, 20,
        "no main scene");
    host.Frame();
    RunManager::Instance()->Play();
    bench_game::FramesUntil(
        host, [] { return RunManager::Instance()->State() == RunState::Running; }, 4000, "the run did not start");
    Player::Instance()->mainCollider->SetEnabled(false);
    RunManager::Instance()->SetPassedDistance(distance);
    for (int i = 0; i < kWarmUpFrames; ++i) host.Frame();
    if (RunManager::Instance()->State() != RunState::Running) throw std::runtime_error("the run ended");
  }
};

// One measured frame; a function of its own so that an instruction count can be limited to these frames
// (bench/game/frame-instructions).
__attribute__((noinline)) void MeasuredFrame(Game& game) { game.host.Frame(); }

double Percentile(std::vector<double>& values, int percent) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

void BM_MainRunningFrame(benchmark::State& state) {
  Game game;
  std::array<std::vector<double>, 2> micros;
  std::array<float, 2> percentage{};
  for (auto& samples : micros) samples.reserve(kRounds * kFramesPerBlock);
  std::array<std::vector<double>, 2> blockMedians;  // per round, in round order
  std::vector<double> blockFrames;

  int block = 0;  // counts the blocks measured so far
  int framesLeft = 0;
  std::size_t current = 0;
  for (auto _ : state) {
    if (framesLeft == 0) {
      state.PauseTiming();
      const int round = block / 2;
      current = static_cast<std::size_t>((block + round) % 2);  // 0 then 1, then 1 then 0, ...
      ++block;
      game.StartRunAt(kDistances[current]);
      framesLeft = kFramesPerBlock;
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    MeasuredFrame(game);
    const double frame = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    micros[current].push_back(frame);
    blockFrames.push_back(frame);
    if (--framesLeft == 0) {
      if (RunManager::Instance()->State() != RunState::Running) state.SkipWithError("the run ended while measured");
      percentage[current] = Player::Instance()->GetCurrentPercentage();
      blockMedians[current].push_back(Percentile(blockFrames, 50));
      blockFrames.clear();
    }
  }
  if (micros[0].empty() || micros[1].empty()) {
    state.SkipWithError("both distances need measured frames");
    return;
  }
  const double median0 = Percentile(micros[0], 50);
  const double median1 = Percentile(micros[1], 50);
  const double p99at0 = Percentile(micros[0], 99);
  const double p99at1 = Percentile(micros[1], 99);
  state.counters["median_us_at_0"] = median0;
  state.counters["median_us_at_1M"] = median1;
  state.counters["p99_us_at_0"] = p99at0;
  state.counters["p99_us_at_1M"] = p99at1;
  // Each round's two blocks ran next to each other, so their ratio is free of the machine's drift; the
  // median of those ratios is the figure to read.
  std::vector<double> roundRatios;
  for (std::size_t r = 0; r < std::min(blockMedians[0].size(), blockMedians[1].size()); ++r)
    roundRatios.push_back(blockMedians[1][r] / blockMedians[0][r]);
  state.counters["median_ratio"] = Percentile(roundRatios, 50);
  state.counters["pooled_median_ratio"] = median1 / median0;
  state.counters["p99_ratio"] = p99at1 / p99at0;
  state.counters["percentage_at_0"] = percentage[0];
  state.counters["percentage_at_1M"] = percentage[1];
}

BENCHMARK(BM_MainRunningFrame)->Iterations(2 * kRounds * kFramesPerBlock)->Unit(benchmark::kMicrosecond);

// One distance alone, three blocks of frames from fresh loads: the run that bench/game/frame-instructions
// counts instructions and simulated cache misses of, which no drift of the machine's speed disturbs.
void BM_MainRunningFrameAt(benchmark::State& state) {
  Game game;
  int framesLeft = 0;
  for (auto _ : state) {
    if (framesLeft == 0) {
      state.PauseTiming();
      game.StartRunAt(static_cast<float>(state.range(0)));
      framesLeft = kFramesPerBlock;
      state.ResumeTiming();
    }
    MeasuredFrame(game);
    --framesLeft;
  }
  if (RunManager::Instance()->State() != RunState::Running) state.SkipWithError("the run ended while measured");
}

BENCHMARK(BM_MainRunningFrameAt)->Arg(0)->Arg(1000000)->Iterations(3 * kFramesPerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
