// The desktop's frame loop for the window host: an OpenGL 3.3 core context, the window at the asked
// size, and frames run back to back, capped to the engine's target rate.
#include <SDL.h>

#include <thread>

#include "platform/core/Engine.h"
#include "platform/host/WindowHost.h"

namespace lr {

void WindowHost::RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

const char* WindowHost::ContextName() { return "OpenGL 3.3 core"; }

void WindowHost::InitialSize(const HostOptions& options, int& width, int& height) {
  width = options.WindowWidth;
  height = options.WindowHeight;
}

void WindowHost::PaceFrame(std::chrono::steady_clock::time_point frameStart) const {
  // Vertical sync may already have waited; the cap holds the rate when it doesn't (or runs faster).
  const int rate = engine.TargetFrameRate();
  if (rate > 0)
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(1.0 / rate)));
}

int WindowHost::Run() {
  bool saved = true;
  while (!Finished()) {
    Frame();
    if (!screenshotSaved) saved = false;
  }
  // A quit that arrived in the events of a frame that never ran leaves the last frame unsaved.
  if (!options.ScreenshotPath.empty() && framesRun == 0) saved = false;
  ReportFrameTimes();
  return saved ? 0 : 1;
}

}  // namespace lr
