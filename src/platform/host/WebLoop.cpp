// The browser's frame loop for the window host. SDL's browser backend gives the canvas, its WebGL 2
// context, touch, mouse and keys; this file adds what a page needs around them: one frame per animation
// frame of the browser (which paces them, and stops them while the page is hidden), the canvas following
// the page's size and rotation, the page hidden as a lost focus, and the page told when the game ends.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/Log.h"
#include "platform/host/HtmlTextEntry.h"
#include "platform/host/WindowHost.h"

namespace lr {

namespace {

// The page's viewport in CSS pixels: the canvas covers it.
EM_JS(int, PageWidth, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, PageHeight, (), { return Math.max(1, Math.round(window.innerHeight)); });

// The page shell (web/shell.js) shows its end page; a page without one is left as it is.
EM_JS(void, TellPageGameEnded, (int status), {
  if (typeof Module.lrGameEnded === "function") Module.lrGameEnded(status);
});
EM_JS(void, TellPageLoopStarted, (), { Module.lrLoopStarted = true; });

bool PageHidden() {
  EmscriptenVisibilityChangeEvent state{};
  return emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden;
}

}  // namespace

void WindowHost::RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

const char* WindowHost::ContextName() { return "WebGL 2"; }

void WindowHost::InitialSize(const HostOptions&, int& width, int& height) {
  width = PageWidth();
  height = PageHeight();
}

// The browser's animation frames pace the loop: nothing waits here.
void WindowHost::PaceFrame(std::chrono::steady_clock::time_point) const {}

int WindowHost::Run() {
  // A rotation or a resize of the page: SDL sizes the canvas (at the device's pixel ratio) and reports
  // the change as a window event, which updates the drawable and the pointer's scale.
  emscripten_set_resize_callback(
      EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, [](int, const EmscriptenUiEvent*, void* self) -> EM_BOOL {
        auto& host = *static_cast<WindowHost*>(self);
        SDL_SetWindowSize(host.window, PageWidth(), PageHeight());
        host.UpdateDrawableSize();
        return EM_FALSE;
      });
  // No animation frames come while the page is hidden, so the run must hear of it now, not at the
  // next frame, as a phone's game hears it go to the background.
  emscripten_set_visibilitychange_callback(
      this, true, [](int, const EmscriptenVisibilityChangeEvent* event, void*) -> EM_BOOL {
        ApplicationFocus::Notify(!event->hidden);
        return EM_FALSE;
      });
  if (PageHidden()) ApplicationFocus::Notify(false);

  // The page's text element lies over the field the player can type into, so a touch there brings up a
  // phone's keyboard, which types into it; a focus the player moves on the page becomes the taps' focus.
  static HtmlTextEntry textEntry;

  TellPageLoopStarted();
  // The loop's frames run after main has handed control back to the browser; main's locals (the engine,
  // this host) stay where they are, as the loop never returns to it.
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto& host = *static_cast<WindowHost*>(self);
        const bool goOn = host.Frame() && !host.Finished();
        if (auto focus = textEntry.Follow(goOn ? host.taps.Focused() : nullptr)) host.taps.SetFocus(*focus);
        if (goOn) return;
        emscripten_cancel_main_loop();
        host.ReportFrameTimes();
        Log::Info("window host: the game has ended after " + std::to_string(host.framesRun) + " frames");
        TellPageGameEnded(0);
      },
      this, 0, true);
  return 0;  // not reached: the browser runs the loop
}

}  // namespace lr

// The allocator's bytes in use, which the page's memory measurement reads (bench/web/memory-run): the
// module's memory itself only ever grows, in large steps, and says little of what the game holds.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned long lr_heap_in_use() { return static_cast<unsigned long>(mallinfo().uordblks); }
