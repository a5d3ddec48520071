// The SDL window host.
#include "platform/host/WindowHost.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace lr {

namespace {

// A frame that took longer than this (a stall, a debugger) counts as this long, so the game doesn't leap.
constexpr float LongestFrame = 0.1f;

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(Engine& engine, const HostOptions& options, std::string& whyNot) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    whyNot = SdlError("SDL has no video");
    return nullptr;
  }
  // Without a display SDL may fall back on a driver that draws nowhere; that is no window for a player.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    whyNot = "no display (SDL's only video driver here is \"" + std::string(driver) + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  RequestContext();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int width = 0, height = 0;
  InitialSize(options, width, height);
  SDL_Window* window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(width, 1), std::max(height, 1),
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    whyNot = SdlError("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    whyNot = SdlError(std::string("no ") + ContextName() + " context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  if (SDL_GL_SetSwapInterval(options.VSync ? 1 : 0) != 0 && options.VSync)
    Log::Info(SdlError("window host: no vertical sync, the frame cap alone paces the frames"));
  std::string error;
  auto renderer = GlRenderer::Create(error);
  if (!renderer) {
    whyNot = "the renderer can't run on this context: " + error;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  return std::unique_ptr<WindowHost>(new WindowHost(engine, options, window, context, std::move(renderer)));
}

WindowHost::WindowHost(Engine& e, const HostOptions& o, SDL_Window* w, void* c, std::unique_ptr<GlRenderer> r)
    : engine(e), options(o), window(w), context(c), renderer(std::move(r)),
      pointer(std::max(o.WindowWidth, 1), std::max(o.WindowHeight, 1)), input(e, o.ScriptedInput ? static_cast<PointerSource&>(scripted) : pointer) {
  if (o.FrameTimesSkip >= 0) frameTimes.emplace(o.FrameTimesSkip);
  UpdateDrawableSize();
  // SDL starts with typing on and the screen saver off; both follow the game from here.
  SDL_StopTextInput();
  SDL_EnableScreenSaver();
  FollowScreenSaver();
  // After the pointer's latch, so taps see the state latched for this frame.
  inputSystem = engine.AddSystem(FramePhase::Input, [this](float) {
    SetCanvasScreenSizes(engine, drawable, options.SafeInsets);
    taps.Step(Pointer().State());
    for (const Typing& t : typing) {
      if (t.Backspace) taps.Backspace();
      else if (t.Key != EditKey::None) EditFocused(t.Key);
      else taps.Type(t.Text);
    }
    typing.clear();
    // The renderer draws the caret of the field that has the focus.
    InputField::SetFocused(taps.Focused());
  });
  renderSystem = engine.AddSystem(FramePhase::Render, [this](float) {
    SetCanvasScreenSizes(engine, drawable, options.SafeInsets);
    renderer->Render(engine, drawable);
  });
}

WindowHost::~WindowHost() {
  engine.RemoveSystem(inputSystem);
  engine.RemoveSystem(renderSystem);
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
  renderer.reset();  // its GL objects go while the context is still there
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
  SDL_DestroyWindow(window);
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowHost::Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowHost::SetFullscreen(bool value) {
  if (value == Fullscreen()) return;
  if (value) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
  // The desktop's own mode: no mode switch, the window just covers the screen; the size change that
  // follows reaches the canvases and the pointer as any resize does.
  if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Info(SdlError(value ? "window host: no fullscreen" : "window host: can't leave fullscreen"));
  // Without a window manager nobody gives the window its size back.
  if (!value && windowedWidth > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
  UpdateDrawableSize();
}

void WindowHost::UpdateDrawableSize() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  pointer.SetWindowSize(w, h, pw, ph);
  drawable = Vec2(static_cast<float>(std::max(pw, 1)), static_cast<float>(std::max(ph, 1)));
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      engine.RequestQuit();
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateDrawableSize(); break;
        // As a phone's game hears it go to the background and come back.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: ApplicationFocus::Notify(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ApplicationFocus::Notify(true); break;
        default: break;
      }
      return;
    case SDL_TEXTINPUT:
      typing.push_back({false, event.text.text});
      return;
    case SDL_KEYDOWN:
      // A held key repeats; these act once per press.
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        if (event.key.repeat == 0 && !BackKey::Press()) engine.RequestQuit();
        return;
      }
      if (event.key.keysym.sym == SDLK_F11) {
        if (event.key.repeat == 0) SetFullscreen(!Fullscreen());
        return;
      }
      if (taps.Focused()) {
        // Keys belong to the field while it has the focus: no key gestures for the pointer.
        if (event.key.keysym.sym == SDLK_BACKSPACE) typing.push_back({true, {}});
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) taps.ClearFocus();
        else QueueFieldKey(event.key.keysym);
        return;
      }
      break;
    case SDL_KEYUP:
      if (taps.Focused()) return;
      break;
    default:
      break;
  }
  pointer.HandleEvent(event);
}

// Editing keys and pasting for the focused field, in the order typed with the rest of the typing.
void WindowHost::QueueFieldKey(const SDL_Keysym& key) {
  if (key.sym == SDLK_v && (key.mod & KMOD_CTRL) != 0) {
    if (char* pasted = SDL_GetClipboardText()) {
      if (*pasted != '\0') typing.push_back({false, pasted});
      SDL_free(pasted);
    }
    return;
  }
  EditKey edit = EditKey::None;
  switch (key.sym) {
    case SDLK_DELETE: edit = EditKey::Delete; break;
    case SDLK_LEFT: edit = EditKey::Left; break;
    case SDLK_RIGHT: edit = EditKey::Right; break;
    case SDLK_HOME: edit = EditKey::Home; break;
    case SDLK_END: edit = EditKey::End; break;
    default: return;
  }
  typing.push_back({false, {}, edit});
}

void WindowHost::EditFocused(EditKey key) {
  if (InputField* field = taps.Focused()) field->Edit(key);
}

void WindowHost::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowHost::FollowScreenSaver() {
  const bool hold = engine.KeepScreenAwake();
  if (hold == screenSaverHeld) return;
  screenSaverHeld = hold;
  if (hold) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void WindowHost::FollowTextInput() {
  const bool want = taps.Focused() != nullptr;
  if (want == textInputActive) return;
  textInputActive = want;
  if (want) SDL_StartTextInput();
  else SDL_StopTextInput();
}

float WindowHost::NextFrameTime() {
  const int rate = engine.TargetFrameRate();
  const float target = 1.0f / static_cast<float>(rate > 0 ? rate : 60);
  const auto now = std::chrono::steady_clock::now();
  float dt = target;
  if (!options.FixedFrameTime && framesRun > 0)
    dt = std::clamp(std::chrono::duration<float>(now - lastFrameStart).count(), 0.0f, LongestFrame);
  lastFrameStart = now;
  return dt;
}

bool WindowHost::Finished() const {
  return engine.QuitRequested() || (options.MaxFrames > 0 && framesRun >= options.MaxFrames);
}

PixelImage WindowHost::ReadFramePixels() const {
  return renderer->ReadPixels(static_cast<int>(drawable.x), static_cast<int>(drawable.y));
}

PointerSource& WindowHost::Pointer() {
  if (options.ScriptedInput) return scripted;
  return pointer;
}

void WindowHost::ReportFrameTimes() const {
  if (frameTimes) Log::Info("window host: " + frameTimes->Summary());
}

bool WindowHost::Frame() {
  if (Finished()) return false;
  const auto measuredFrom = std::chrono::steady_clock::now();
  PumpEvents();
  const float dt = NextFrameTime();
  const auto frameStart = lastFrameStart;
  engine.Frame(dt);
  ++framesRun;

  // The hook for scripted screenshots: the last frame the host runs is the one saved.
  if (Finished() && !options.ScreenshotPath.empty() && screenshotPath.empty()) screenshotPath = options.ScreenshotPath;
  if (!screenshotPath.empty()) {
    screenshotSaved = WritePng(ReadFramePixels(), screenshotPath);
    screenshotPath.clear();
  }
  // What follows belongs to the display (natively the swap; in a page the browser takes the frame over
  // once the loop's callback returns). A measured frame first waits for the GL to finish its drawing: a
  // browser only queues the calls and a software GL may draw inside them, so without the wait the two
  // would count different shares of the same work.
  if (frameTimes) {
    renderer->Finish();
    frameTimes->Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - measuredFrom).count());
  }
  SDL_GL_SwapWindow(window);
  FollowScreenSaver();
  FollowTextInput();
  PaceFrame(frameStart);
  return true;
}

}  // namespace lr
