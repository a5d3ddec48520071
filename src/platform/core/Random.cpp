// Seeded random draws with the engine's range conventions.
#include "platform/core/Random.h"

namespace lr {

Random::Random(std::uint64_t seed) : engine(seed) {}

Random Random::ForPurpose(std::uint64_t baseSeed, std::string_view purpose) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : purpose) h = (h ^ c) * 1099511628211ull;
  return Random(baseSeed ^ h);
}

// An integer draw written out instead of left to std::uniform_int_distribution, whose algorithm each
// standard library chooses for itself: one seed must give one game on every platform the game is built
// for. It is the nearly divisionless method (Lemire, 2019) exactly as the Linux build's library (GNU
// libstdc++) draws from a 64-bit engine, so the Linux build's runs and traces are what they were.
int Random::Range(int a, int b) {
  if (b <= a) return a;
  __extension__ using Wide = unsigned __int128;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
  Wide product = static_cast<Wide>(engine()) * span;
  auto low = static_cast<std::uint64_t>(product);
  if (low < span) {
    // Draws that would favour the low values are drawn again.
    const std::uint64_t threshold = (0 - span) % span;
    while (low < threshold) {
      product = static_cast<Wide>(engine()) * span;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(product >> 64));
}

float Random::Value() {
  // 24 bits fill a float's mantissa; dividing by the largest draw makes 1 reachable.
  constexpr std::uint32_t top = (1u << 24) - 1;
  const auto bits = static_cast<std::uint32_t>(engine() >> 40);
  return static_cast<float>(bits) / static_cast<float>(top);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace lr
