// A host owns the frame loop of an engine: it feeds the pointer, dispatches taps, keeps the canvases the
// size of the screen, draws each frame and stops when the game quits or a frame limit is reached.
// CreateHost picks a window when a display can be had and headless otherwise. Create the host after the
// engine and let it go first. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/host/HostOptions.h"
#include "platform/host/TapDispatcher.h"

namespace lr {

class Engine;
class PointerSource;
class Renderer;

class Host {
 public:
  virtual ~Host() = default;

  virtual const char* Name() const = 0;
  // Frames until the game quits or MaxFrames have run. 0, or 1 when a requested screenshot failed.
  virtual int Run() = 0;
  // One frame; false when the host had already finished (quit requested or the frame limit reached).
  virtual bool Frame() = 0;
  virtual bool Finished() const = 0;
  virtual long long FramesRun() const = 0;

  virtual Renderer& GetRenderer() = 0;
  virtual PointerSource& Pointer() = 0;
  virtual TapDispatcher& Taps() = 0;
  // Pixels the canvases cover (the window's drawable, or the headless screen).
  virtual Vec2 ScreenSize() const = 0;
};

// Every canvas of the engine's scenes, shown or not, gets the screen size (a canvas covers the screen).
void SetCanvasScreenSizes(Engine& engine, Vec2 screenSize, ScreenInsets safeInsets = {});

// Why a window is not even worth trying (SDL's video driver is set to one without a display, or none is set
// and no display is named), or empty.
std::string WindowUnavailableReason();

// Auto: a window if one opens, else headless, with one log line saying why. Window: a window or null (the
// reason logged as an error). Headless never opens a window.
std::unique_ptr<Host> CreateHost(Engine& engine, const HostOptions& options);

}  // namespace lr
