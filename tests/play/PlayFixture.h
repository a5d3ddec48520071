// A headless game started straight into "Main" (screen, sound, messages, no login), with the scenario
// runner feeding it inputs and writing its trace. Frames last 1/120 s, as the game's headless frames do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "play/ScenarioRunner.h"
#include "play/Trace.h"
#include "support/TempDir.h"

namespace play::test {

struct PlayedGame {
  std::vector<nlohmann::json> Lines;  // the trace, one object a frame
  std::string Text;                   // the trace as written
  std::string Hash;
  std::vector<std::string> Problems;
};

class MainGame {
 public:
  explicit MainGame(std::uint64_t seed);
  ~MainGame();

  // Plays `frames` frames with the inputs from the source (null: none).
  PlayedGame Play(InputSource* source, int frames);

  lr::Engine& GetEngine() { return *engine; }

 private:
  lr::test::TempDir data{"lr-play-test"};
  std::unique_ptr<lr::Engine> engine;
  std::shared_ptr<lr::NullAudioDevice> audio = std::make_shared<lr::NullAudioDevice>();
  std::unique_ptr<lr::HeadlessHost> host;
};

// Plays a script text (which must parse) on a fresh game with the seed.
PlayedGame PlayScript(const std::string& script, int frames, std::uint64_t seed = 1);

}  // namespace play::test
