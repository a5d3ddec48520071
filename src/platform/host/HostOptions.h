// How the game wants to be hosted: window or headless, a frame limit, a screenshot at the end, window and
// virtual-screen sizes; and the host's own command-line arguments. A value type; depends on core math only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace lr {

enum class HostKind { Auto, Window, Headless };

struct HostOptions {
  // Auto: a window when a display can be had, headless otherwise.
  HostKind Kind = HostKind::Auto;
  // Frames to run before the host stops by itself; 0 runs until the game quits.
  int MaxFrames = 0;
  // Written after the last frame the host runs (a window host only: headless draws nothing).
  std::string ScreenshotPath;
  // Headless: sleep so frames follow real time at the target frame rate (real-time waits line up).
  bool PaceToRealTime = false;
  // Headless: the virtual screen the canvases cover and the pointer moves on.
  Vec2 HeadlessScreenSize{1080.0f, 1920.0f};
  // Window: title, size in window units, vertical sync.
  std::string Title = "lanerunner";
  int WindowWidth = 540;
  int WindowHeight = 960;
  bool VSync = true;
  // Both: the screen's safe-area margins in pixels, as a phone reports them (none on a desktop window).
  ScreenInsets SafeInsets;
  // Window: every frame lasts 1 / target frame rate of game time instead of the measured time, as
  // headless frames do (repeatable screenshots).
  bool FixedFrameTime = false;
  // Window: the pointer is a script's (the input script or the autoplay bot drive the window as they
  // drive a headless game), not the mouse and touch.
  bool ScriptedInput = false;
  // Window: keep the time of each frame after the first FrameTimesSkip and log their summary at the
  // end; -1 keeps none.
  int FrameTimesSkip = -1;
};

// Takes the host's arguments out of args and leaves the rest in order:
//   --window | --headless, --frames N, --screenshot PATH, --size WxH (window, and the headless screen),
//   --safe-area LEFT,TOP,RIGHT,BOTTOM (pixels), --fixed-step, --pace, --scripted-input,
//   --frame-times SKIP.
// Returns an error message for a missing or malformed value, empty on success.
std::string TakeHostArguments(std::vector<std::string>& args, HostOptions& options);

// One line for a usage text.
const char* HostArgumentsUsage();

}  // namespace lr
