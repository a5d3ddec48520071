// The synthesiser's building blocks: seeded noise, oscillators with a gliding pitch, a state-variable
// filter, note envelopes, a music loop of eighth-note slots, and the step that turns tracks of doubles into
// a 16-bit clip. Everything is computed in doubles from seeded noise and closed-form oscillators and only
// quantised at the end, so a recipe made of these is a pure function. The game's own recipes live with its
// content. Depends on nothing else of ours.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lr {

// Every clip is 16-bit PCM at this rate.
inline constexpr int SynthSampleRate = 44100;

namespace synth {

inline constexpr double Rate = SynthSampleRate;
inline constexpr double Pi = std::numbers::pi;
inline constexpr double Tau = 2.0 * std::numbers::pi;

// One channel of samples, full scale at plus and minus one.
using Track = std::vector<double>;

inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * Rate)); }
inline double Seconds(std::size_t frame) { return static_cast<double>(frame) / Rate; }
inline double MidiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// xorshift32: tiny, fast, and the same sequence on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}
  // Uniform in [-1, 1].
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * 0.5 * (Next() + 1.0); }

 private:
  std::uint32_t state;
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps every sample.
class Svf {
 public:
  struct Out {
    double Low;
    double Band;  // a gain of one at the centre frequency
    double High;
  };
  Out Run(double x, double cutoffHz, double q);

 private:
  double ic1 = 0.0;
  double ic2 = 0.0;
};

// Softens the steps of the naive saw and square so high notes do not alias into hiss.
double PolyBlep(double t, double dt);

// A phase accumulator, so the pitch can glide without clicks.
class Osc {
 public:
  double Sine(double hz);
  double Saw(double hz);
  double Square(double hz, double duty = 0.5);

 private:
  void Step(double hz);
  double phase = 0.0;
};

// A struck or plucked note: linear attack, exponential decay, then a short fade that reaches exactly
// zero at `length`, so a note never rings past the time it was given.
double Pluck(double t, double attack, double decay, double length, double fade = 0.015);
// A held note: linear attack, full level, linear release ending exactly at `length`.
double Held(double t, double attack, double release, double length);

// Quantises to 16 bits with the loudest sample at `peak` of full scale, or quieter when that would make
// the clip's RMS level exceed `rms` (so music loops come out about as loud as each other). Effects
// (fadeEdges) get a few milliseconds of fade at both ends so they never start or stop with a click; loops
// are left whole so they join.
AudioClip Finish(std::string name, std::vector<Track> channels, double peak, bool fadeEdges, double rms = 1.0);

// A stereo loop of whole bars of eighth-note slots. Notes are mixed in modulo the loop length, so whatever
// rings over the end comes back in at the start and the loop joins without a seam.
class Loop {
 public:
  Loop(double bpm, int bars);

  double SlotSeconds() const { return Seconds(slotFrames); }

  // `voice(t)` gives the note's sample at t seconds after its start, for `seconds` seconds; pan runs from
  // -1 (left) to 1 (right).
  template <class Voice>
  void Place(int bar, double slot, double seconds, double pan, Voice&& voice) {
    const auto start = static_cast<std::size_t>(std::lround((bar * 8 + slot) * static_cast<double>(slotFrames)));
    const double gl = std::cos((pan + 1.0) * Pi / 4.0);
    const double gr = std::sin((pan + 1.0) * Pi / 4.0);
    const std::size_t count = Frames(seconds);
    for (std::size_t i = 0; i < count; ++i) {
      const double v = voice(Seconds(i));
      const std::size_t at = (start + i) % left.size();
      left[at] += v * gl;
      right[at] += v * gr;
    }
  }

  // At 0.7 of full scale and an RMS level of at most 0.14.
  AudioClip Finish(std::string name);

 private:
  std::size_t slotFrames;
  Track left;
  Track right;
};

}  // namespace synth
}  // namespace lr
