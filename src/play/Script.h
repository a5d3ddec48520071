// Input scripts: one input a line at a frame number counted from the first frame (frame 0), as the
// scenario runner plays them and the recorder writes them. Also the options a recorded session was played
// with and the hash of its trace. A value type; depends on nothing of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace play {

enum class InputKind { Press, Move, Release, Swipe, Tap, Button, Type, FocusLost, Back, Quit };
enum class SwipeWay { Up, Down, Left, Right };

struct ScriptInput {
  long long Frame = 0;
  InputKind Kind = InputKind::Tap;
  float X = 0.0f, Y = 0.0f;       // press, move, release: screen pixels, y up
  SwipeWay Way = SwipeWay::Up;    // swipe
  std::string Text;               // button: the handler's name; type: the text
  friend bool operator==(const ScriptInput&, const ScriptInput&) = default;
};

struct Script {
  // "option ARG..." lines: the command-line options the session was played with (record and replay).
  std::vector<std::string> Options;
  // In frame order; inputs of one frame keep the order of their lines.
  std::vector<ScriptInput> Inputs;
  // "trace-hash HEX": the hash of the trace the recorded session produced.
  std::optional<std::string> TraceHash;
};

struct ScriptError {
  int Line = 0;  // 1-based
  std::string Message;
};

// Blank lines and lines starting with '#' are skipped. Frames must not go backwards.
std::variant<Script, ScriptError> ParseScript(std::string_view text);
// The text ParseScript reads back to the same script.
std::string FormatScript(const Script& script);

const char* SwipeWayName(SwipeWay way);

}  // namespace play
