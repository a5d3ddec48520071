// Seeds for the components' random sources, found by drawing as the component would: a test gives a
// component a source whose next draws are the ones the case needs.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "platform/core/Random.h"

namespace lr::test {

inline std::uint64_t SeedWhere(const std::function<bool(Random&)>& wanted) {
  for (std::uint64_t seed = 1; seed < 100000; ++seed) {
    Random r(seed);
    if (wanted(r)) return seed;
  }
  throw std::runtime_error("no seed gives those draws");
}

}  // namespace lr::test
