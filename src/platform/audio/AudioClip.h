// A clip of 16-bit PCM held in memory, the unit every audio backend plays. Depends on nothing else of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lr {

struct AudioClip {
  std::string Name;
  int SampleRate = 44100;
  int Channels = 1;
  // Interleaved when there is more than one channel.
  std::vector<std::int16_t> Samples;

  std::size_t FrameCount() const { return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0; }
  // Seconds of one play-through.
  double Length() const {
    return SampleRate > 0 ? static_cast<double>(FrameCount()) / SampleRate : 0.0;
  }
};

}  // namespace lr
