// The host without a window: frames of a fixed length (1 / the target frame rate, read each frame) on a
// simulated clock, so a run with the same seed and inputs is the same run, however fast the machine is:
// real-time delays count the engine's unscaled time, and a frame does not begin while an HTTP exchange is
// in flight (each is bounded by its own time-out). Optionally paced to real time. The pointer is a script,
// the renderer the null one (it counts what would be drawn). Main thread only.
#pragma once

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/host/Host.h"
#include "platform/input/PointerInput.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/render/NullRenderer.h"

namespace lr {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Engine& engine, HostOptions options = {});
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  const char* Name() const override { return "headless"; }
  int Run() override;
  bool Frame() override;
  bool Finished() const override;
  long long FramesRun() const override { return framesRun; }

  NullRenderer& GetRenderer() override { return renderer; }
  ScriptedPointer& Pointer() override { return script; }
  TapDispatcher& Taps() override { return taps; }
  Vec2 ScreenSize() const override { return options.HeadlessScreenSize; }

  // 1 / Application::TargetFrameRate() (60 frames a second when the rate is not positive).
  float FrameTime() const;

 private:
  Engine& engine;
  HostOptions options;
  ScriptedPointer script;
  PointerInput input;  // after the script it reads, and its latch system before ours
  NullRenderer renderer;
  TapDispatcher taps;
  int inputSystem = 0, renderSystem = 0;
  Engine::RealTimeSource previousRealTime;
  long long framesRun = 0;
  std::chrono::steady_clock::time_point nextFrame;
};

}  // namespace lr
