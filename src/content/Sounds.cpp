// The recipes of the game's sounds: instruments and scores on the synthesiser's building blocks.
#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/audio/ClipBank.h"
#include "platform/audio/Synthesizer.h"

namespace {

using namespace lr::synth;
using lr::AudioClip;

// --- Effects --------------------------------------------------------------------------------------

AudioClip ButtonClick() {
  // Three layers make the click: a sine that drops in pitch, a steady 620 Hz body under it, and a
  // burst of high-passed noise that is almost gone after a few milliseconds.
  Track out(Frames(0.09));
  Noise noise(0xB0770Bu);
  Svf air;
  Osc tick, body;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Seconds(i);
    // The pitch starts at 2200 Hz and settles towards 1300 Hz: 6 ms in, it is about 1631 Hz.
    const double pitch = 1300.0 + 900.0 * std::exp(-t / 0.006);
    double v = 0.8 * tick.Sine(pitch) * std::exp(-t / 0.014);
    v += 0.5 * body.Sine(620.0) * std::exp(-t / 0.025);
    v += 0.6 * air.Run(noise.Next(), 4000.0, 0.7).High * std::exp(-t / 0.002);
    out[i] = v;
  }
  return Finish("OnButtonTapped", {std::move(out)}, 0.6, true);
}

// A bell: a few partials, the higher ones dying sooner, the slightly inharmonic one giving the shimmer.
void Bell(Track& out, double at, double hz, double gain, double decay) {
  // Each pair is a partial's frequency as a multiple of hz and its level.
  static constexpr std::pair<double, double> partials[] = {{1.0, 1.0}, {2.0, 0.35}, {2.76, 0.18}, {5.4, 0.06}};
  // The bell is added from here to the end of the track, so bells may overlap; a start past the
  // end adds nothing.
  const std::size_t start = Frames(at);
  for (std::size_t i = start; i < out.size(); ++i) {
    const double t = Seconds(i - start);
    const double onset = std::min(1.0, t / 0.002);
    double v = 0.0;
    // n counts the partials, and each step shortens the ring. With a decay of 0.16 the four time
    // constants are about 160, 94, 67 and 52 ms.
    int n = 0;
    for (const auto& [ratio, level] : partials)
      v += level * std::sin(Tau * hz * ratio * t) * std::exp(-t * (1.0 + 0.7 * n++) / decay);
    out[i] += gain * onset * v;
  }
}

AudioClip BallChime() {
  Track out(Frames(0.5));
  Bell(out, 0.0, MidiHz(88), 0.8, 0.16);    // E6
  // The first bell's fundamental is still at about 63% of its strength when this one enters, so
  // the two ring together.
  Bell(out, 0.075, MidiHz(95), 1.0, 0.18);  // B6
  return Finish("BallCollected", {std::move(out)}, 0.8, true);
}

AudioClip TicketChime() {
  Track out(Frames(0.5));
  // A quick rising arpeggio of a bright square tone, its last note held with a little vibrato.
  const int notes[] = {84, 88, 91, 96};
  for (int n = 0; n < 4; ++n) {
    const bool last = n == 3;
    // Notes start 45 ms apart but last 120 ms, so up to three sound at once and have to be added
    // into the track. The last runs from 0.135 to 0.465 s, inside the half-second clip.
    const std::size_t start = Frames(0.045 * n);
    const double length = last ? 0.33 : 0.12;
    Osc square, sine;
    Svf tone;
    for (std::size_t i = start; i < out.size(); ++i) {
      const double t = Seconds(i - start);
      if (t >= length) break;
      // The vibrato swings the last note by 0.6% seven times a second, about 12.6 Hz either way at
      // MIDI 96.
      const double hz = MidiHz(notes[n]) * (last ? 1.0 + 0.006 * std::sin(Tau * 7.0 * t) : 1.0);
      const double raw = 0.5 * square.Square(hz, 0.25) + 0.5 * sine.Sine(hz);
      out[i] += 0.55 * tone.Run(raw, 5000.0, 0.707).Low * Pluck(t, 0.003, last ? 0.15 : 0.07, length);
    }
  }
  // The paper flick of the ticket itself.
  Noise noise(0x71C4E7u);
  Svf paper;
  // Mixed over the start of the first note. The 40 ms must stay shorter than the track, since this
  // loop does not check its end.
  for (std::size_t i = 0; i < Frames(0.04); ++i) {
    const double t = Seconds(i);
    out[i] += 0.35 * paper.Run(noise.Next(), 3500.0, 1.5).Band * std::exp(-t / 0.012);
  }
  return Finish("TicketCollected", {std::move(out)}, 0.8, true);
}

// Air rushing past as the figure leaves the ground, with a small rising blip on top.
AudioClip JumpWhoosh() {
  const double length = 0.38;
  Track out(Frames(length));
  Noise noise(0x1A3F00u);
  Svf air;
  Osc blip;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Seconds(i);
    const double u = t / length;
    // Raising 6 to the power u moves the filter by equal musical intervals in equal times: 500 Hz
    // at the start, about 1225 Hz halfway, 3000 Hz at the end.
    const double centre = 500.0 * std::pow(6.0, u);
    double v = air.Run(noise.Next(), centre, 1.8).Band * Held(t, 0.06, 0.25, length);
    // The blip climbs from 260 towards 780 Hz, fastest at first, because its own decay leaves only
    // about 1.5% of it by the end.
    v += 0.45 * blip.Sine(260.0 + 520.0 * std::pow(u, 0.7)) * std::exp(-t / 0.09);
    out[i] = v;
  }
  return Finish("Jump", {std::move(out)}, 0.8, true);
}

// A falling swish with the grain of something scraping along the ground.
AudioClip SlideSwish() {
  const double length = 0.5;
  Track out(Frames(length));
  Noise noise(0x5711D0u);
  Svf sweep, scrape;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Seconds(i);
    const double u = t / length;
    // One draw feeds both filters, so the sweep and the scrape are two colourings of the same
    // noise.
    const double n = noise.Next();
    // The cutoff falls from 3200 to 450 Hz, passing 1200 Hz halfway.
    double v = sweep.Run(n, 3200.0 * std::pow(450.0 / 3200.0, u), 0.9).Low;
    // The 31 Hz flutter moves this layer's gain between 0.5 and 1, which gives the grain.
    v += 0.6 * scrape.Run(n, 1500.0, 2.0).Band * (0.75 + 0.25 * std::sin(Tau * 31.0 * t));
    out[i] = v * Held(t, 0.03, 0.2, length);
  }
  return Finish("Slid", {std::move(out)}, 0.75, true);
}

// A short narrow swish whose pitch goes up and comes back, as the figure swings across a lane.
AudioClip LaneSwish() {
  const double length = 0.22;
  Track out(Frames(length));
  Noise noise(0x7E2Au);
  Svf air;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Seconds(i);
    const double u = t / length;
    // Both branches give 3200 Hz at u = 0.45, so the sweep turns round without a jump; it then
    // comes down to 1400 Hz, not all the way to 900.
    const double centre = u < 0.45 ? 900.0 * std::pow(3200.0 / 900.0, u / 0.45)
                                   : 3200.0 * std::pow(1400.0 / 3200.0, (u - 0.45) / 0.55);
    // u stays from 0 up to 1, so the sine is not negative and the fractional power is defined. The
    // swell is about 0.57 at a quarter of the way and 1 in the middle.
    const double shape = std::pow(std::sin(Pi * u), 1.6);
    out[i] = air.Run(noise.Next(), centre, 3.0).Band * shape;
  }
  return Finish("Turn", {std::move(out)}, 0.75, true);
}

// A pea whistle: a high tone trilled by the pea, breath around it; one short blast, then a long one.
AudioClip RefereeWhistle() {
  Track out(Frames(1.1));
  Noise noise(0x12EFu);
  Svf breath;
  Osc tone, overtone;
  // Start and duration in seconds. The second blast ends at 1.05 s, just before the track does.
  const std::pair<double, double> blasts[] = {{0.0, 0.17}, {0.27, 0.78}};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Seconds(i);
    double env = 0.0;
    // Every blast is evaluated at every sample, even before it begins, when t - at is negative.
    // The sum therefore relies on Held being zero outside a blast.
    for (const auto& [at, duration] : blasts) env += Held(t - at, 0.012, 0.03, duration);
    // One wave drives pitch and loudness together: at its top the tone is at 3110 Hz and full
    // level, at its bottom at 2790 Hz and 0.44.
    const double trill = std::sin(Tau * 27.0 * t);
    const double hz = 2950.0 + 160.0 * trill;
    double v = tone.Sine(hz) * (0.72 + 0.28 * trill) + 0.08 * overtone.Sine(2.0 * hz);
    v += 0.35 * breath.Run(noise.Next(), hz, 5.0).Band;
    out[i] = v * env;
  }
  return Finish("Referee", {std::move(out)}, 0.75, true);
}

// A rocket whistling up, the bang, then the crackle of the sparks.
AudioClip Firework() {
  Track out(Frames(2.3));
  // Hiss, bang and crackle all draw from this one generator in turn, so an extra draw in an
  // earlier stage changes the timing and level of every spark after it.
  Noise noise(0xF12Eu);
  {
    const double rise = 0.75;
    Osc whistle;
    Svf hiss;
    for (std::size_t i = 0; i < Frames(rise); ++i) {
      const double t = Seconds(i);
      const double u = t / rise;
      const double env = Held(t, 0.05, 0.03, rise);
      out[i] += env * (0.15 + 0.2 * u) * whistle.Sine(700.0 + 1500.0 * std::pow(u, 1.3));
      out[i] += env * 0.12 * u * hiss.Run(noise.Next(), 2500.0, 0.707).Low;
    }
  }
  {
    // The rocket stops at 0.75 s, which leaves 50 ms of silence before the bang.
    const std::size_t start = Frames(0.8);
    Osc thump;
    Svf blast;
    for (std::size_t i = start; i < out.size(); ++i) {
      const double t = Seconds(i - start);
      const double onset = std::min(1.0, t / 0.002);
      // The cutoff closes from 2800 Hz towards 300 Hz, about 1220 Hz after 0.1 s, so the blast
      // grows duller as it fades.
      double v = blast.Run(noise.Next(), 300.0 + 2500.0 * std::exp(-t / 0.1), 0.707).Low * std::exp(-t / 0.22);
      v += 0.8 * thump.Sine(45.0 + 45.0 * std::exp(-t / 0.05)) * std::exp(-t / 0.15);
      out[i] += onset * v;
    }
  }
  Svf sparkle;
  for (int c = 0; c < 70; ++c) {
    // The draw is shifted to run from 0 to 1, as the fractional power needs. The exponent crowds
    // the sparks towards the start: a middle draw of 0.5 gives about 1.42 s in a range of 0.95 to
    // 2.2 s.
    const double at = 0.95 + 1.25 * std::pow(0.5 * (noise.Next() + 1.0), 1.4);
    const double duration = noise.Range(0.004, 0.012);
    // Later sparks are quieter. The divisor 1.4 is larger than the 1.25 s spread, so the factor
    // ends near 0.11 and does not reach zero.
    const double level = noise.Range(0.25, 0.6) * (1.0 - (at - 0.95) / 1.4);
    const std::size_t start = Frames(at);
    for (std::size_t i = start; i < std::min(out.size(), start + Frames(duration)); ++i) {
      const double t = Seconds(i - start);
      out[i] += level * sparkle.Run(noise.Next(), 3000.0, 0.707).High * std::exp(-t / (duration / 3.0));
    }
  }
  return Finish("Firework", {std::move(out)}, 0.8, true);
}

// The hit: a heavy thud, then a falling, sighing four-note phrase.
AudioClip GameOver() {
  Track out(Frames(2.5));
  Noise noise(0x6A3Eu);
  {
    Osc body;
    Svf dirt;
    // The thud lasts until 0.45 s and the phrase starts at 0.4 s, so both add to the track instead
    // of assigning to it.
    for (std::size_t i = 0; i < Frames(0.45); ++i) {
      const double t = Seconds(i);
      double v = body.Sine(45.0 + 95.0 * std::exp(-t / 0.04)) * std::exp(-t / 0.13);
      v += 0.7 * dirt.Run(noise.Next(), 350.0, 0.707).Low * std::exp(-t / 0.03);
      out[i] += v * Held(t, 0.001, 0.05, 0.45);
    }
  }
  struct Step {
    int Midi;
    double Length;
  };
  const Step phrase[] = {{62, 0.28}, {61, 0.28}, {60, 0.28}, {59, 1.1}};
  // With the 0.04 s gaps the notes start at 0.4, 0.72, 1.04 and 1.36 s. The last ends at 2.46 s,
  // so a longer phrase needs a longer track or is cut off.
  double at = 0.4;
  Osc horn;
  for (const Step& step : phrase) {
    // The last note is recognised by its address, so step must remain a reference; a copy would
    // never match.
    const bool last = &step == &phrase[3];
    const std::size_t start = Frames(at);
    Svf mute;
    for (std::size_t i = start; i < std::min(out.size(), start + Frames(step.Length)); ++i) {
      const double t = Seconds(i - start);
      // Measured in semitones and added to the note number. The sine starts from zero at 0.2 s, so
      // the pitch does not jump when the vibrato begins.
      const double vibrato = last && t > 0.2 ? 0.35 * std::sin(Tau * 5.5 * (t - 0.2)) : 0.0;
      // The filter opens in 80 ms and then closes slowly: the cutoff goes from 350 to 1850 Hz and
      // is back to about 902 Hz at 0.33 s.
      const double wah = t < 0.08 ? t / 0.08 : std::exp(-(t - 0.08) / 0.25);
      const double v = mute.Run(horn.Saw(MidiHz(step.Midi + vibrato)), 350.0 + 1500.0 * wah, 2.0).Low;
      out[i] += 0.7 * v * Held(t, 0.02, last ? 0.4 : 0.06, step.Length);
    }
    at += step.Length + 0.04;
  }
  return Finish("GameOver", {std::move(out)}, 0.8, true);
}

// --- Music ----------------------------------------------------------------------------------------

struct Note {
  // Bars count from 0 and the scores below use eight slots to a bar; Slot is where the note starts
  // and Slots how long it lasts.
  int Bar;
  double Slot;
  double Slots;
  int Midi;
};

// Returns a voice: a function of the seconds since its note began. The oscillator inside moves on
// with each call, so every hit takes a fresh voice, or it would start at the phase where the last
// one stopped.
auto Kick() {
  return [osc = Osc{}](double t) mutable {
    return 0.9 * osc.Sine(48.0 + 110.0 * std::exp(-t / 0.035)) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
  };
}

auto Snare(std::uint32_t seed) {
  return [noise = Noise{seed}, body = Osc{}, rattle = Svf{}](double t) mutable {
    const double v = 0.55 * rattle.Run(noise.Next(), 1800.0, 0.8).Band * std::exp(-t / 0.09) +
                     0.35 * body.Sine(190.0) * std::exp(-t / 0.06);
    return v * std::min(1.0, t / 0.001);
  };
}

auto Hat(std::uint32_t seed, double level, double cutoff, double decay) {
  // The settings are captured by value, so the voice does not depend on the caller's variables.
  return [noise = Noise{seed}, air = Svf{}, level, cutoff, decay](double t) mutable {
    return level * air.Run(noise.Next(), cutoff, 0.707).High * std::exp(-t / decay) * std::min(1.0, t / 0.001);
  };
}

AudioClip RunMusic() {
  // 150 beats a minute in A minor: four-on-the-floor drums, an octave bass, off-beat chord stabs and
  // a square lead, eight bars.
  Loop loop(150.0, 8);
  const double slot = loop.SlotSeconds();
  // One bass root per bar. The triads below spell the chord on the same bar's root, inverted to
  // stay between notes 55 and 65, so change both tables together.
  const int roots[8] = {45, 41, 48, 43, 45, 41, 43, 45};
  const int triads[8][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62},
                            {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {57, 60, 64}};
  const int bassOctaves[8] = {0, 0, 12, 0, 0, 12, 0, 12};
  // Raised before each noise voice, so no two hits share a seed, while every run still gives the
  // same sequence.
  std::uint32_t seed = 0xBAC6u;
  for (int bar = 0; bar < 8; ++bar) {
    for (int s = 0; s < 8; ++s) {
      if (s % 2 == 0) loop.Place(bar, s, 0.19, 0.0, Kick());
      if (s == 2 || s == 6) loop.Place(bar, s, 0.19, 0.0, Snare(++seed));
      // Off-beat hats are louder than those that fall with the kick.
      loop.Place(bar, s, 0.06, 0.35, Hat(++seed, s % 2 ? 0.18 : 0.1, 7000.0, 0.025));

      const double bassHz = MidiHz(roots[bar] + bassOctaves[s]);
      loop.Place(bar, s, 0.17, 0.0, [osc = Osc{}, lp = Svf{}, bassHz](double t) mutable {
        return 0.55 * lp.Run(osc.Saw(bassHz), 300.0 + 1400.0 * std::exp(-t / 0.05), 1.2).Low *
               Pluck(t, 0.004, 0.25, 0.17);
      });
      if (s % 2 == 1)
        for (int midi : triads[bar]) {
          const double hz = MidiHz(midi);
          // The second saw is 0.5% sharp, which thickens the tone; at 220 Hz the pair beats about
          // once a second. The level is low because three such notes sound together.
          loop.Place(bar, s, 0.09, -0.35, [a = Osc{}, b = Osc{}, lp = Svf{}, hz](double t) mutable {
            const double raw = 0.5 * (a.Saw(hz) + b.Saw(hz * 1.005));
            return 0.12 * lp.Run(raw, 2200.0, 0.707).Low * Pluck(t, 0.003, 0.06, 0.09);
          });
        }
    }
  }
  const std::vector<Note> hook = {
      {0, 0, 1, 69}, {0, 1, 1, 72}, {0, 2, 2, 76}, {0, 4, 1, 74}, {0, 5, 1, 72}, {0, 6, 2, 76},
      {1, 0, 2, 77}, {1, 2, 1, 76}, {1, 3, 1, 72}, {1, 4, 2, 69}, {1, 6, 2, 72},
  };
  std::vector<Note> lead = hook;
  // The hook's two bars return as bars 4 and 5. The loop reads hook, not lead, because appending
  // to a vector while walking it can invalidate the iteration.
  for (Note n : hook) lead.push_back({n.Bar + 4, n.Slot, n.Slots, n.Midi});
  for (const Note& n : std::initializer_list<Note>{
           {2, 0, 2, 79}, {2, 2, 1, 76}, {2, 3, 1, 79}, {2, 4, 2, 84}, {2, 6, 1, 83}, {2, 7, 1, 79},
           {3, 0, 2, 71}, {3, 2, 2, 74}, {3, 4, 3, 79},
           {6, 0, 1, 74}, {6, 1, 1, 76}, {6, 2, 2, 79}, {6, 4, 2, 83}, {6, 6, 1, 81}, {6, 7, 1, 79},
           {7, 0, 3, 81}, {7, 3, 1, 76}, {7, 4, 1, 72}, {7, 5, 1, 71}, {7, 6, 1, 69},
       })
    lead.push_back(n);
  for (const Note& n : lead) {
    // Ending 20 ms early separates a note from the next one, even at the same pitch.
    const double length = n.Slots * slot - 0.02;
    const double hz = MidiHz(n.Midi);
    loop.Place(n.Bar, n.Slot, length, 0.1, [sq = Osc{}, saw = Osc{}, lp = Svf{}, hz, length](double t) mutable {
      // Only notes longer than 0.12 s get vibrato, 0.15 of a semitone either way, or about 0.9% in
      // frequency.
      const double vibrato = t > 0.12 ? std::exp2(0.15 / 12.0 * std::sin(Tau * 6.0 * t)) : 1.0;
      const double raw = 0.6 * sq.Square(hz * vibrato) + 0.4 * saw.Saw(hz * vibrato);
      return 0.32 * lp.Run(raw, 3500.0, 0.9).Low * Held(t, 0.008, 0.04, length);
    });
  }
  return loop.Finish("Background");
}

AudioClip LobbyMusic() {
  // 100 beats a minute in C major: an electric-piano arpeggio, a round bass, a soft flute-like tune and
  // a shaker, four bars.
  Loop loop(100.0, 4);
  const double slot = loop.SlotSeconds();
  const int roots[4] = {48, 45, 41, 43};
  // Each row starts an octave above its bar's root, climbs to the fifth slot and comes back down.
  const int arpeggios[4][8] = {{60, 64, 67, 72, 76, 72, 67, 64},
                               {57, 60, 64, 69, 72, 69, 64, 60},
                               {53, 57, 60, 65, 69, 65, 60, 57},
                               {55, 59, 62, 67, 71, 67, 62, 59}};
  std::uint32_t seed = 0x10BBu;
  for (int bar = 0; bar < 4; ++bar) {
    for (int s = 0; s < 8; ++s) {
      // Each pluck rings into the next one, except the last of the loop, which is done by the end.
      const double length = (bar == 3 && s == 7) ? slot : 1.8 * slot;
      const double hz = MidiHz(arpeggios[bar][s]);
      // This voice keeps no state: its pitch is constant, so the phase follows from t alone.
      loop.Place(bar, s, length, -0.25, [hz, length](double t) {
        const double index = 1.2 * std::exp(-t / 0.25) + 0.15;
        // Phase modulation at the note's own frequency, which keeps the overtones at whole
        // multiples of hz. The index falls from 1.35 towards 0.15, so the attack is bright and the
        // ring nearly a pure sine.
        const double v = std::sin(Tau * hz * t + index * std::sin(Tau * hz * t));
        return 0.22 * v * Pluck(t, 0.004, 0.45, length);
      });
      if (s % 2 == 1) loop.Place(bar, s, 0.08, 0.3, Hat(++seed, 0.07, 6000.0, 0.03));
    }
    const int r = roots[bar];
    // Root, fifth and root again fill all eight slots: 48, 55, 48 in the first bar.
    for (const Note& n : {Note{bar, 0, 3, r}, Note{bar, 3, 1, r + 7}, Note{bar, 4, 4, r}}) {
      const double length = n.Slots * slot;
      const double hz = MidiHz(n.Midi);
      loop.Place(n.Bar, n.Slot, length, 0.0, [o = Osc{}, h = Osc{}, hz, length](double t) mutable {
        return 0.45 * (o.Sine(hz) + 0.3 * h.Sine(2.0 * hz)) * Held(t, 0.01, 0.08, length);
      });
    }
  }
  const Note tune[] = {
      {0, 0, 2, 76}, {0, 2, 2, 79}, {0, 4, 3, 84}, {0, 7, 1, 83},
      {1, 0, 3, 81}, {1, 3, 1, 79}, {1, 4, 4, 76},
      {2, 0, 2, 77}, {2, 2, 2, 81}, {2, 4, 2, 84}, {2, 6, 2, 81},
      {3, 0, 3, 79}, {3, 3, 1, 77}, {3, 4, 2, 74},
  };
  for (const Note& n : tune) {
    const double length = n.Slots * slot - 0.02;
    const double hz = MidiHz(n.Midi);
    loop.Place(n.Bar, n.Slot, length, 0.15,
               [o = Osc{}, h = Osc{}, breath = Svf{}, noise = Noise{++seed}, hz, length](double t) mutable {
                 const double vibrato = t > 0.15 ? std::exp2(0.1 / 12.0 * std::sin(Tau * 5.0 * t)) : 1.0;
                 double v = o.Sine(hz * vibrato) + 0.25 * h.Sine(2.0 * hz * vibrato);
                 // The breath is centred an octave above the note, so it follows the tune.
                 v += 0.04 * breath.Run(noise.Next(), 2.0 * hz, 2.0).Band;
                 return 0.3 * v * Held(t, 0.04, 0.12, length);
               });
  }
  return loop.Finish("Lobby");
}

// A plain function pointer lets the table be constant and lets a recipe be handed on without
// running it. Each name is also the one its recipe passes to Finish, so rename both together.
struct Recipe {
  std::string_view Name;
  AudioClip (*Make)();
};

// In the order of GameSoundNames.
constexpr Recipe Recipes[] = {
    {"Background", RunMusic},        {"Firework", Firework},         {"GameOver", GameOver},
    {"Jump", JumpWhoosh},            {"Lobby", LobbyMusic},          {"Referee", RefereeWhistle},
    {"Slid", SlideSwish},            {"Turn", LaneSwish},            {"BallCollected", BallChime},
    {"TicketCollected", TicketChime}, {"OnButtonTapped", ButtonClick},
};

}  // namespace

// A name the bank already has is skipped, so a clip registered earlier under it stays in place.
void RegisterGameSounds() {
  for (const Recipe& r : Recipes)
    if (!lr::ClipBank::Has(r.Name)) lr::ClipBank::Register(std::string(r.Name), r.Make);
}

// Runs the whole synthesis on every call and keeps nothing. Names must match exactly, including
// case.
std::optional<AudioClip> SynthesizeGameSound(std::string_view name) {
  for (const Recipe& r : Recipes)
    if (r.Name == name) return r.Make();
  return std::nullopt;
}

// These are the two recipes built on Loop; a new piece of music has to be added here as well as to
// the table.
bool IsGameMusic(std::string_view name) { return name == "Background" || name == "Lobby"; }
