// Choosing a host, and the canvas sizes every host keeps.
#include "platform/host/Host.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/Canvas.h"

namespace lr {

void SetCanvasScreenSizes(Engine& engine, Vec2 screenSize, ScreenInsets safeInsets) {
  // Every canvas of the engine's scenes, shown or not, from the engine's index: this runs twice a frame.
  ComponentIndex::Of(engine).ForEach<Canvas>([&](Canvas& canvas) {
    if (canvas.ScreenSize() != screenSize) canvas.SetScreenSize(screenSize);
    if (canvas.SafeInsets() != safeInsets) canvas.SetSafeInsets(safeInsets);
  });
}

namespace {
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

std::string WindowUnavailableReason() {
#ifdef __EMSCRIPTEN__
  // In a page the canvas is the display, whatever the environment says.
  return {};
#endif
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || !*driver) {
    // No display is named: SDL's drivers would probe all the same, and the display-server client library
    // writes an error line to the terminal on the way, which a normal headless start must not show.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return {};
  }
  const std::string_view d(driver);
  if (d == "dummy" || d == "offscreen" || d == "evdev")
    return "SDL_VIDEODRIVER is \"" + std::string(d) + "\", a video driver without a display";
  return {};
}

std::unique_ptr<Host> CreateHost(Engine& engine, const HostOptions& options) {
  if (options.Kind == HostKind::Headless) return std::make_unique<HeadlessHost>(engine, options);
  std::string why = WindowUnavailableReason();
  if (why.empty()) {
    if (auto window = WindowHost::Open(engine, options, why)) return window;
  }
  if (options.Kind == HostKind::Window) {
    Log::Error("host: no window (" + why + ")");
    return nullptr;
  }
  Log::Info("host: running headless, no window: " + why);
  return std::make_unique<HeadlessHost>(engine, options);
}

}  // namespace lr
