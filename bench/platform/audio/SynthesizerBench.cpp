// Start-up cost of the game's synthesised sounds: all of them, and each on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Sounds.h"

namespace {

void AllSounds(benchmark::State& state) {
  for (auto _ : state)
    for (std::string_view name : GameSoundNames) {
      auto clip = SynthesizeGameSound(name);
      benchmark::DoNotOptimize(clip->Samples.data());
    }
}
BENCHMARK(AllSounds)->Unit(benchmark::kMillisecond);

void OneSound(benchmark::State& state) {
  const std::string_view name = GameSoundNames.at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(std::string(name));
  for (auto _ : state) {
    auto clip = SynthesizeGameSound(name);
    benchmark::DoNotOptimize(clip->Samples.data());
  }
}
BENCHMARK(OneSound)->DenseRange(0, static_cast<int>(GameSoundNames.size()) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
