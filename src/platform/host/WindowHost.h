// The host with an SDL window and an OpenGL 3.3 core context: events pumped each frame (pointer, typing,
// resizing, closing; Escape is the back key, and quits when the game doesn't listen to it; F11 toggles
// fullscreen; losing the focus or being minimised is reported to ApplicationFocus), the frame rate capped
// to the target frame rate on top of vertical sync, the screen saver held off while the game keeps the
// screen awake, and a screenshot of the last frame when asked. Main thread only (SDL's video and the GL
// context live there).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/FrameTimes.h"
#include "platform/host/Host.h"
#include "platform/input/PointerInput.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/input/SdlPointer.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/InputField.h"

struct SDL_Window;
struct SDL_Keysym;

namespace lr {

class WindowHost : public Host {
 public:
  // Null, with the reason in whyNot, when SDL has no video, the window or the context can't be made, or
  // the renderer can't be built on it.
  static std::unique_ptr<WindowHost> Open(Engine& engine, const HostOptions& options, std::string& whyNot);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  const char* Name() const override { return "window"; }
  int Run() override;
  bool Frame() override;
  bool Finished() const override;
  long long FramesRun() const override { return framesRun; }

  GlRenderer& GetRenderer() override { return *renderer; }
  // The mouse and touch, or a script's pointer with --scripted-input.
  PointerSource& Pointer() override;
  TapDispatcher& Taps() override { return taps; }
  Vec2 ScreenSize() const override { return drawable; }

  // Written after the next frame is drawn (before it is shown); false from LastScreenshotSaved on failure.
  void RequestScreenshot(std::string path) { screenshotPath = std::move(path); }
  bool LastScreenshotSaved() const { return screenshotSaved; }
  // The pixels of the frame being drawn: valid after the renderer has drawn it and before it is shown,
  // i.e. from a render-phase system added after the host was made.
  PixelImage ReadFramePixels() const;

  SDL_Window* Window() const { return window; }
  // Covering the whole screen (the desktop's mode), or a window; F11 toggles it.
  bool Fullscreen() const;
  void SetFullscreen(bool value);
  bool TextInputActive() const { return textInputActive; }

 private:
  WindowHost(Engine& engine, const HostOptions& options, SDL_Window* window, void* context,
             std::unique_ptr<GlRenderer> renderer);
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void QueueFieldKey(const SDL_Keysym& key);
  void EditFocused(EditKey key);
  void UpdateDrawableSize();
  // What differs between the desktop's loop (WindowLoop.cpp) and the browser's (WebLoop.cpp): the GL
  // context asked for, the window's first size, and how a frame waits for the next.
  static void RequestContext();
  static const char* ContextName();
  static void InitialSize(const HostOptions& options, int& width, int& height);
  void PaceFrame(std::chrono::steady_clock::time_point frameStart) const;
  void FollowScreenSaver();
  void FollowTextInput();
  float NextFrameTime();

  // What the window delivered for the frame's input phase: typed text, and backspaces between them.
  struct Typing {
    bool Backspace = false;
    std::string Text;
    EditKey Key = EditKey::None;  // caret keys and Delete for the focused field
  };

  Engine& engine;
  HostOptions options;
  SDL_Window* window;
  void* context;  // the SDL GL context
  std::unique_ptr<GlRenderer> renderer;
  SdlPointer pointer;
  ScriptedPointer scripted;
  PointerInput input;  // after the pointer it reads, and its latch system before ours
  TapDispatcher taps;
  std::vector<Typing> typing;
  Vec2 drawable{1.0f};
  int inputSystem = 0, renderSystem = 0;
  long long framesRun = 0;
  bool screenSaverHeld = false;
  bool textInputActive = false;
  int windowedWidth = 0, windowedHeight = 0;  // the size to go back to from fullscreen
  std::string screenshotPath;
  bool screenshotSaved = true;
  std::chrono::steady_clock::time_point lastFrameStart;
  std::optional<FrameTimes> frameTimes;
  void ReportFrameTimes() const;
};

}  // namespace lr
