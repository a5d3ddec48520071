// Feeding a frame's inputs through the real input path, and the trace line at its end.
#include "play/ScenarioRunner.h"

#include <cmath>
#include <utility>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/host/Host.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiRect.h"
#include "play/Trace.h"

namespace play {

namespace {

constexpr float SwipeLength = 200.0f;

void CollectButtons(lr::Scene& scene, std::vector<lr::Button*>& out) {
  for (lr::GameObject* root : scene.RootObjects())
    for (lr::Button* b : root->GetComponentsInChildren<lr::Button>()) out.push_back(b);
}

}  // namespace

std::vector<ScriptInput> ScriptSource::InputsFor(long long frame, lr::Engine&) {
  std::vector<ScriptInput> out;
  while (next < inputs.size() && inputs[next].Frame <= frame) out.push_back(inputs[next++]);
  return out;
}

std::optional<lr::Vec2> ButtonCentre(const std::string& handlerName) {
  lr::Engine& engine = lr::Engine::Current();
  std::vector<lr::Button*> buttons;
  CollectButtons(engine.PersistentScene(), buttons);
  CollectButtons(engine.ActiveScene(), buttons);
  for (lr::Button* b : buttons) {
    if (b->HandlerName() != handlerName || !b->IsActiveAndEnabled() || !b->Interactable()) continue;
    const lr::Rect r = lr::UiScreenRect(b->GetGameObject());
    const lr::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // A player taps what they see: the button must be the top-most target at its centre.
    if (lr::UiHitTest(centre) == b) return centre;
  }
  return std::nullopt;
}

ScenarioRunner::ScenarioRunner(lr::Engine& engine, lr::Host& host, lr::ScriptedPointer* pointer,
                               InputSource* source, Trace* trace, bool recordPointer)
    : engine(engine), host(host), pointer(pointer), source(source), trace(trace), recordPointer(recordPointer) {
  backPresses = lr::BackKey::Presses();
  if (recordPointer) host.Taps().SetKeepTyped(true);
  lr::FrameEvents::SetEnabled(true);
  // After the host's own input system: the frame's pointer state is latched, the taps dispatched.
  inputSystem = engine.AddSystem(lr::FramePhase::Input, [this](float) {
    if (this->recordPointer) NotePointer();
    for (const ScriptInput& in : pendingNow) {
      switch (in.Kind) {
        case InputKind::Type: this->host.Taps().Type(in.Text); break;
        case InputKind::FocusLost:
          // Lost and at once given back, so the next lost focus of the script is heard too.
          lr::ApplicationFocus::Notify(false);
          lr::ApplicationFocus::Notify(true);
          break;
        case InputKind::Back:
          // As the window host does: a back key that nobody listens to quits.
          if (!lr::BackKey::Press()) this->engine.RequestQuit();
          break;
        case InputKind::Quit: this->engine.RequestQuit(); break;
        default: break;
      }
    }
    pendingNow.clear();
  });
  // Last of the frame's systems: the trace sees the frame as drawn, then the next frame's inputs are
  // queued from what it shows.
  endSystem = engine.AddSystem(lr::FramePhase::Render, [this](float) {
    const std::vector<std::string> events = lr::FrameEvents::Take();
    if (this->source) this->source->Observe(events);
    if (this->trace) this->trace->EndFrame(this->engine, frame, events);
    ++frame;
    Queue(frame);
  });
  Queue(0);
}

ScenarioRunner::~ScenarioRunner() {
  lr::FrameEvents::SetEnabled(false);
  engine.RemoveSystem(inputSystem);
  engine.RemoveSystem(endSystem);
}

void ScenarioRunner::NotePointer() {
  const lr::PointerState& state = host.Pointer().State();
  auto note = [&](InputKind kind) {
    ScriptInput in;
    in.Frame = frame;
    in.Kind = kind;
    in.X = state.Position.x;
    in.Y = state.Position.y;
    played.push_back(in);
  };
  if (state.FromKeyboard) {
    // A key's gesture is kept as the swipe or tap it plays, at the frame of its press; it taps no widget.
    if (state.PressedThisFrame) keyPress = {frame, state.Position};
    if (state.ReleasedThisFrame && keyPress) {
      ScriptInput in;
      in.Frame = keyPress->first;
      const lr::Vec2 d = state.Position - keyPress->second;
      if (std::abs(d.x) < 1.0f && std::abs(d.y) < 1.0f) {
        in.Kind = InputKind::Tap;
      } else {
        in.Kind = InputKind::Swipe;
        in.Way = std::abs(d.x) > std::abs(d.y) ? (d.x < 0 ? SwipeWay::Left : SwipeWay::Right)
                                               : (d.y < 0 ? SwipeWay::Down : SwipeWay::Up);
      }
      played.push_back(in);
      keyPress.reset();
    }
  } else {
    // A press and a release in one frame report one position; a move is kept only while pressed.
    if (state.PressedThisFrame) note(InputKind::Press);
    else if (state.Down && state.Position != lastPosition) note(InputKind::Move);
    if (state.ReleasedThisFrame) note(InputKind::Release);
  }
  lastPosition = state.Position;
  for (std::string& text : host.Taps().TakeTyped()) {
    // A script line holds no line break: such typing (which a field takes as nothing) is not kept.
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) continue;
    ScriptInput in;
    in.Frame = frame;
    in.Kind = InputKind::Type;
    in.Text = std::move(text);
    played.push_back(in);
  }
  if (lr::BackKey::Presses() != backPresses) {
    backPresses = lr::BackKey::Presses();
    ScriptInput in;
    in.Frame = frame;
    in.Kind = InputKind::Back;
    played.push_back(in);
  }
  const bool focused = lr::ApplicationFocus::Focused();
  if (wasFocused && !focused) {
    ScriptInput in;
    in.Frame = frame;
    in.Kind = InputKind::FocusLost;
    played.push_back(in);
  }
  wasFocused = focused;
}

void ScenarioRunner::Queue(long long forFrame) {
  if (!source) return;
  for (ScriptInput in : source->InputsFor(forFrame, engine)) {
    in.Frame = forFrame;
    played.push_back(in);
    switch (in.Kind) {
      case InputKind::Type:
      case InputKind::FocusLost:
      case InputKind::Back:
      case InputKind::Quit: pendingNow.push_back(in); break;
      default: ApplyPointer(in); break;
    }
  }
}

void ScenarioRunner::ApplyPointer(const ScriptInput& in) {
  if (!pointer) {
    problems.push_back("frame " + std::to_string(in.Frame) + ": no scripted pointer to play the input on");
    return;
  }
  // Queued before the latch of the frame they belong to: 0 frames after it.
  const lr::Vec2 centre = host.ScreenSize() * 0.5f;
  switch (in.Kind) {
    case InputKind::Press: pointer->Press({in.X, in.Y}); break;
    case InputKind::Move: pointer->MoveTo({in.X, in.Y}); break;
    case InputKind::Release: pointer->ReleaseAt({in.X, in.Y}); break;
    case InputKind::Tap: pointer->Press(centre).Release(0); break;
    case InputKind::Swipe: {
      lr::Vec2 offset{0.0f};
      switch (in.Way) {
        case SwipeWay::Up: offset = {0.0f, SwipeLength}; break;
        case SwipeWay::Down: offset = {0.0f, -SwipeLength}; break;
        case SwipeWay::Left: offset = {-SwipeLength, 0.0f}; break;
        case SwipeWay::Right: offset = {SwipeLength, 0.0f}; break;
      }
      pointer->Press(centre).MoveTo(centre + offset, 1).Release(0);
      break;
    }
    case InputKind::Button: {
      if (auto at = ButtonCentre(in.Text)) {
        pointer->Press(*at).Release(0);
      } else {
        problems.push_back("frame " + std::to_string(in.Frame) + ": no button for \"" + in.Text + "\" is shown");
      }
      break;
    }
    default: break;
  }
}

}  // namespace play
