// The per-frame trace: one JSON object a line with what a player could see of the game in that frame
// (run state, panel, message, the figure, counters, energy, the gauge, the camera follower) and what
// happened in it, in order. It reads the managers' public state only. Its hash fingerprints a whole run:
// the same options, seed and inputs give the same trace, byte for byte. Main thread only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lr {
class Engine;
}

namespace play {

class Trace {
 public:
  // out may be null: the trace is then only hashed.
  explicit Trace(std::ostream* out);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The line of the frame that has just ended, with its frame events.
  void EndFrame(lr::Engine& engine, long long frame, const std::vector<std::string>& events);

  // FNV-1a (64 bits) over every line written, newline included, as 16 hex digits.
  std::string Hash() const;
  long long Lines() const { return lines; }
  // The last line's object, for whoever watches the run as it goes (the bot's report, tests).
  const nlohmann::ordered_json& Last() const { return last; }

  // The state of one frame, without its events or frame number.
  static nlohmann::ordered_json Snapshot(lr::Engine& engine);

 private:
  std::ostream* out;
  std::uint64_t hash = 14695981039346656037ull;
  long long lines = 0;
  nlohmann::ordered_json last;
};

}  // namespace play
