// The scenario runner's command-line options: where the game starts, the seed, tuning changes, an input
// script, a trace, record and replay, and the autoplay bot. A value type; depends on nothing of the game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace play {

enum class StartAt { Entry, Main };

struct PlayOptions {
  StartAt Start = StartAt::Entry;
  bool SeedGiven = false;
  std::uint64_t Seed = 1;
  // KEY=VALUE pairs in the order given, KEY a tuning key's name.
  std::vector<std::pair<std::string, float>> Tuning;
  std::string ScriptPath;
  std::string TracePath;
  std::string RecordPath;
  std::string ReplayPath;
  int AutoplayRuns = 0;  // 0: no bot
  float AutoplayDistance = 0;  // the bot stops steering after this distance in a run; 0: never

  // The options that decide what a headless run does (written into a recording, read back by a replay).
  std::vector<std::string> Reproducible() const;
};

// Takes the runner's arguments out of args and leaves the rest in order:
//   --start entry|main, --seed N, --tuning KEY=VALUE (repeatable), --script FILE, --trace FILE,
//   --record FILE, --replay FILE, --autoplay N, --autoplay-distance D.
// The tuning key is checked by the caller (who knows the keys). Returns an error message, empty on success.
std::string TakePlayArguments(std::vector<std::string>& args, PlayOptions& options);

const char* PlayArgumentsUsage();

}  // namespace play
