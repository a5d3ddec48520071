// Plays inputs into a running game through the real input path, frame by frame: presses, moves and
// releases of the scripted pointer, taps on the on-screen button bound to a handler, typing into the
// focused field, a lost focus and quitting. Inputs come from a source (a script, the autoplay bot); what
// was played can be kept as a script (record), and each frame can be written to a trace. Frame numbers
// count from the first frame the runner sees (0). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "play/Script.h"

namespace lr {
class Engine;
class Host;
class ScriptedPointer;
}  // namespace lr

namespace play {

class Trace;

// Decides the inputs of a frame from what the game shows at the end of the frame before.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::vector<ScriptInput> InputsFor(long long frame, lr::Engine& engine) = 0;
  // What happened in the frame that has just ended (its frame events), before InputsFor of the next.
  virtual void Observe(const std::vector<std::string>& /*events*/) {}
};

// The inputs of a script, at their frames.
class ScriptSource : public InputSource {
 public:
  explicit ScriptSource(std::vector<ScriptInput> inputs) : inputs(std::move(inputs)) {}
  std::vector<ScriptInput> InputsFor(long long frame, lr::Engine& engine) override;
  bool Done() const { return next >= inputs.size(); }

 private:
  std::vector<ScriptInput> inputs;
  std::size_t next = 0;
};

// The centre of the shown on-screen button bound to the handler (Button::HandlerName), or nothing.
std::optional<lr::Vec2> ButtonCentre(const std::string& handlerName);

class ScenarioRunner {
 public:
  // The pointer is the host's scripted one (headless); the source, trace and kept inputs are optional.
  // With recordPointer, what the host's own pointer (a window's mouse, touch and keys) does each frame and a
  // lost focus are kept as inputs too.
  ScenarioRunner(lr::Engine& engine, lr::Host& host, lr::ScriptedPointer* pointer, InputSource* source,
                 Trace* trace, bool recordPointer = false);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Every input played so far, in order (record writes them).
  const std::vector<ScriptInput>& Played() const { return played; }
  // Inputs that could not be played as asked ("button X" with no such button shown), one line each.
  const std::vector<std::string>& Problems() const { return problems; }
  long long Frame() const { return frame; }

  // Keeps an input that reached the game some other way (a window session's own pointer and keys).
  void Note(const ScriptInput& input) { played.push_back(input); }

 private:
  void Queue(long long forFrame);
  void ApplyPointer(const ScriptInput& input);

  lr::Engine& engine;
  lr::Host& host;
  lr::ScriptedPointer* pointer;
  InputSource* source;
  Trace* trace;
  long long frame = 0;
  std::vector<ScriptInput> pendingNow;  // typing, focus and quit of the frame that begins
  std::vector<ScriptInput> played;
  std::vector<std::string> problems;
  void NotePointer();

  bool recordPointer;
  bool wasFocused = true;
  long long backPresses = 0;
  std::optional<std::pair<long long, lr::Vec2>> keyPress;
  lr::Vec2 lastPosition{0.0f};
  int inputSystem = 0, endSystem = 0;
};

}  // namespace play
