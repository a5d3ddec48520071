// The game as a player sees it during a run, for the measurements: the persistent screen (HUD included),
// the message box and the sound player on a silent device, the registry, and the real "Main" scene with
// its run started and running. The figure's own collider is switched off so no obstacle ends the run
// while it is measured; the view's collider, which builds and removes the track, works as in the game.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/host/Host.h"

namespace bench_game {

// The engine the game gets from its own start-up: 120 frames a second.
lr::EngineOptions GameEngineOptions();

// Runs frames on the host until done() holds (tested before each frame); throws `what` when maxFrames
// ran out first.
template <class Done>
void FramesUntil(lr::Host& host, Done done, int maxFrames, const char* what) {
  for (int i = 0; i < maxFrames && !done(); ++i) host.Frame();
  if (!done()) throw std::runtime_error(what);
}

// Builds the world on the engine, loads "Main", plays and runs frames on the host until the run has been
// on for warmUpFrames; throws when a step does not happen.
void StartRunning(lr::Engine& engine, lr::Host& host, int warmUpFrames);

// Whether the run is still on.
bool StillRunning();

// Resident and peak resident size of this process, in bytes (from /proc/self/status).
long long ResidentBytes();
long long PeakResidentBytes();

}  // namespace bench_game
