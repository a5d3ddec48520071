// The headless frame loop.
#include "platform/host/HeadlessHost.h"

#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace lr {

namespace {
// In seconds. It is also cast to int for the error text in Frame, so a fractional value would be
// reported cut.
constexpr double MaxBackgroundWait = 120.0;
}  // namespace

HeadlessHost::HeadlessHost(Engine& e, HostOptions o)
    : engine(e), options(std::move(o)), input(e, script), previousRealTime(e.GetRealTimeSource()) {
  // The initializer list has already saved the earlier source in previousRealTime, which the
  // destructor puts back.
  engine.SetRealTimeSource(Engine::RealTimeSource::UnscaledTime);
  // Registered after the pointer's latch, so the taps of a frame see the state latched for it.
  inputSystem = engine.AddSystem(FramePhase::Input, [this](float) {
    // Sizes come before taps, because the hit test of a tap needs the canvases laid out for this
    // screen.
    SetCanvasScreenSizes(engine, ScreenSize(), options.SafeInsets);
    taps.Step(script.State());
  });
  renderSystem = engine.AddSystem(FramePhase::Render, [this](float) {
    // Repeated for canvases that appeared or changed after the Input phase, so they are drawn at
    // the right size in this same frame.
    SetCanvasScreenSizes(engine, ScreenSize(), options.SafeInsets);
    renderer.Render(engine, ScreenSize());
  });
}

// Both systems capture this, so they must leave the engine before the members they use are
// destroyed; the engine therefore has to outlive the host.
HeadlessHost::~HeadlessHost() {
  engine.SetRealTimeSource(previousRealTime);
  engine.RemoveSystem(inputSystem);
  engine.RemoveSystem(renderSystem);
}

float HeadlessHost::FrameTime() const {
  const int rate = engine.TargetFrameRate();
  return 1.0f / static_cast<float>(rate > 0 ? rate : 60);
}

bool HeadlessHost::Finished() const {
  return engine.QuitRequested() || (options.MaxFrames > 0 && framesRun >= options.MaxFrames);
}

bool HeadlessHost::Frame() {
  // Checked before any work: with MaxFrames 3, the fourth call returns false and the engine does
  // not advance.
  if (Finished()) return false;
  const float dt = FrameTime();
  // Requests bound their own wait (their time-out); this bound is for one that somehow never ends.
  if (!engine.Queue()->WaitForBackgroundWork(MaxBackgroundWait))
    Log::Error("headless host: background work still running after " + std::to_string(static_cast<int>(MaxBackgroundWait)) +
               " s; the frame goes on");
  engine.Frame(dt);
  ++framesRun;
  if (options.PaceToRealTime) {
    const auto now = std::chrono::steady_clock::now();
    // A lag of up to 250 ms is kept, so the next sleeps shorten or return at once until the
    // schedule is met; a longer one restarts the schedule from now.
    if (framesRun == 1 || nextFrame < now - std::chrono::milliseconds(250)) nextFrame = now;  // no catch-up burst
    nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
    std::this_thread::sleep_until(nextFrame);
  }
  return true;
}

int HeadlessHost::Run() {
  while (Frame()) {
  }
  if (!options.ScreenshotPath.empty()) {
    Log::Error("headless host: nothing is drawn without a window, so no screenshot was written to " +
               options.ScreenshotPath);
    return 1;
  }
  return 0;
}

}  // namespace lr
