// The window host on a virtual X display: mouse events become taps on buttons, a tapped field takes typed
// text and backspaces, Escape is the back key (and quits when nobody listens to it), closing quits, focus
// and minimising reach the application's focus, F11 toggles fullscreen, the screen saver follows the game,
// the canvases follow the window's size and the frame rate is capped; a scripted window takes a script's
// pointer instead of the mouse.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/host/WindowHost.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/render/LeakSuppressions.h"
#include "platform/render/XvfbServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

constexpr int Width = 240, Height = 160;

// A button at (0,0)-(100,100) and an input field at (120,0)-(220,100), y up from the bottom.
class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb = XvfbServer::Start(startError); }
  static void TearDownTestSuite() { xvfb.reset(); }

  void SetUp() override {
    ASSERT_TRUE(xvfb) << "the window tests need a virtual X display: " << startError;
    canvasObject.AddComponent<Canvas>();
    GameObject& button = GameObject::Create("button", &canvasObject.GetTransform());
    button.AddComponent<UiRect>(Rect{0, 0, 100, 100});
    button.AddComponent<Button>().AddListener([this] { ++taps; });
    GameObject& fieldObject = GameObject::Create("field", &canvasObject.GetTransform());
    fieldObject.AddComponent<UiRect>(Rect{120, 0, 100, 100});
    field = &fieldObject.AddComponent<InputField>();
    field->SetTextLabel(&fieldObject.AddComponent<Label>());

    HostOptions options;
    options.WindowWidth = Width;
    options.WindowHeight = Height;
    options.FixedFrameTime = true;
    std::string why;
    host = WindowHost::Open(engine, options, why);
    ASSERT_TRUE(host) << why;
    KeepGlDriversLoaded();
    // The virtual display's own pointer sits in the middle of the screen, inside the new window: moved
    // away, and with the frames that report it gone, it can't move the clicks below.
    SDL_WarpMouseGlobal(0, 0);
    Frames(3);
  }
  void TearDown() override { host.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) host->Frame();
  }

  // SDL's window coordinates count y down from the top.
  void Mouse(Uint32 type, int x, int yUp) {
    int w = 0, h = 0;
    SDL_GetWindowSize(host->Window(), &w, &h);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = 0;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = h - 1 - yUp;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Click(int x, int yUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, yUp);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, x, yUp);
    Frames(2);
  }
  static void Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void WindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  static inline std::unique_ptr<XvfbServer> xvfb;
  static inline std::string startError;

  Engine engine;
  GameObject& canvasObject = GameObject::Create("canvas");
  int taps = 0;
  InputField* field = nullptr;
  std::unique_ptr<WindowHost> host;
};

TEST_F(WindowHostTest, ClicksTapButtonsAndDragsDoNot) {
  Click(50, 50);
  EXPECT_EQ(taps, 1);
  Click(110, 50);  // between the widgets
  EXPECT_EQ(taps, 1);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 50);
  Frames(1);
  Mouse(SDL_MOUSEBUTTONUP, 90, 50);
  Frames(2);
  EXPECT_EQ(taps, 1);
  // The space key plays a tap at the screen's centre, which is over no widget here.
  Key(SDLK_SPACE);
  Frames(4);
  EXPECT_EQ(taps, 1);
}

TEST_F(WindowHostTest, AScriptedWindowTakesTheScriptsPointerAndNotTheMouse) {
  host.reset();
  HostOptions options;
  options.WindowWidth = Width;
  options.WindowHeight = Height;
  options.FixedFrameTime = true;
  options.ScriptedInput = true;
  std::string why;
  host = WindowHost::Open(engine, options, why);
  ASSERT_TRUE(host) << why;
  Frames(2);
  Click(50, 50);
  EXPECT_EQ(taps, 0);
  auto* script = dynamic_cast<ScriptedPointer*>(&host->Pointer());
  ASSERT_NE(script, nullptr);
  script->Press({50, 50}).Release(1);
  Frames(3);
  EXPECT_EQ(taps, 1);
}

TEST_F(WindowHostTest, AClickedFieldTakesTypingAndItsKeysUntilReturn) {
  EXPECT_FALSE(host->TextInputActive());
  Click(170, 50);
  EXPECT_EQ(host->Taps().Focused(), field);
  EXPECT_TRUE(host->TextInputActive());

  Text("سلام");
  Text(" 1");
  Frames(1);
  EXPECT_EQ(field->Text(), "سلام 1");
  EXPECT_EQ(field->TextLabel()->Text(), "سلام 1");
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);
  Frames(1);
  EXPECT_EQ(field->Text(), "سلام");
  // While the field has the focus the space key types; it plays no tap gesture (which would land beside the
  // field and take the focus away).
  const long long tapsBefore = host->Taps().TapsDispatched();
  Key(SDLK_SPACE);
  Frames(3);
  EXPECT_EQ(host->Taps().TapsDispatched(), tapsBefore);
  EXPECT_EQ(host->Taps().Focused(), field);

  Key(SDLK_RETURN);
  Frames(1);
  EXPECT_EQ(host->Taps().Focused(), nullptr);
  EXPECT_FALSE(host->TextInputActive());
  Text("x");
  Frames(1);
  EXPECT_EQ(field->Text(), "سلام");
}

TEST_F(WindowHostTest, EscapeClosingAndTheGameEachEndTheLoop) {
  struct Way {
    std::string Name;
    std::function<void()> Quit;
    int Frames;  // events arrive with the next frame, which still runs; the game's quit stops at once
  };
  const std::vector<Way> ways = {
      {"escape", [] { Key(SDLK_ESCAPE); }, 2},
      {"quit event",
       [] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       },
       2},
      {"the game", [] { Application::Quit(); }, 1},
  };
  for (const auto& [name, quit, frames] : ways) {
    SCOPED_TRACE(name);
    Engine engine2;
    HostOptions options;
    options.WindowWidth = Width;
    options.WindowHeight = Height;
    options.MaxFrames = 500;
    std::string why;
    // The first host must go before the next opens its window; this test uses only its own.
    host.reset();
    auto own = WindowHost::Open(engine2, options, why);
    ASSERT_TRUE(own) << why;
    own->Frame();
    quit();
    EXPECT_EQ(own->Run(), 0);
    EXPECT_EQ(own->FramesRun(), frames);
  }
}

TEST_F(WindowHostTest, EscapeIsTheBackKeyWhileTheGameListensToIt) {
  int presses = 0;
  GameObject& listener = GameObject::Create("listener");
  BackKey::Listen(listener, [&] { ++presses; });
  Key(SDLK_ESCAPE);
  Key(SDLK_ESCAPE, 1);  // held down: one press
  Frames(2);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(host->Finished());
  // While a field has the focus too: Escape is no typing.
  Click(170, 50);
  ASSERT_EQ(host->Taps().Focused(), field);
  Key(SDLK_ESCAPE);
  Frames(1);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(host->Finished());
  // With its listener gone Escape quits again.
  Destroy(listener);
  Frames(1);
  Key(SDLK_ESCAPE);
  Frames(1);
  EXPECT_TRUE(host->Finished());
}

TEST_F(WindowHostTest, LosingTheFocusOrMinimisingIsReportedAndRegainingTheFocusToo) {
  struct Step {
    SDL_WindowEventID Event;
    bool Focused;
  };
  const std::vector<Step> steps = {{SDL_WINDOWEVENT_FOCUS_LOST, false},  {SDL_WINDOWEVENT_FOCUS_GAINED, true},
                                   {SDL_WINDOWEVENT_MINIMIZED, false},   {SDL_WINDOWEVENT_RESTORED, false},
                                   {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, true}};
  ApplicationFocus::Notify(true);
  std::vector<bool> heard;
  GameObject& listener = GameObject::Create("listener");
  ApplicationFocus::Listen(listener, [&](bool focused) { heard.push_back(focused); });
  for (const Step& step : steps) {
    WindowEvent(step.Event);
    Frames(1);
    EXPECT_EQ(ApplicationFocus::Focused(), step.Focused) << "after window event " << int(step.Event);
  }
  // Only the changes: lost, back, lost, back.
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowHostTest, F11TogglesFullscreenAndTheCanvasesFollow) {
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
  const Vec2 screen(static_cast<float>(display.w), static_cast<float>(display.h));
  // The X server resizes in its own time, which on a busy machine can be seconds.
  auto framesUntil = [&](Vec2 size) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host->ScreenSize() != size && std::chrono::steady_clock::now() < giveUp) Frames(1);
  };
  EXPECT_FALSE(host->Fullscreen());
  Key(SDLK_F11);
  Key(SDLK_F11, 1);  // held down: one toggle
  framesUntil(screen);
  EXPECT_TRUE(host->Fullscreen());
  EXPECT_EQ(host->ScreenSize(), screen);
  EXPECT_EQ(canvasObject.GetComponent<Canvas>()->ScreenSize(), screen);
  Key(SDLK_F11);
  framesUntil(Vec2(Width, Height));
  EXPECT_FALSE(host->Fullscreen());
  EXPECT_EQ(host->ScreenSize(), Vec2(Width, Height));
  EXPECT_EQ(canvasObject.GetComponent<Canvas>()->ScreenSize(), Vec2(Width, Height));
}

TEST_F(WindowHostTest, TheScreenSaverIsHeldOffWhileTheGameKeepsTheScreenAwake) {
  Frames(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  Application::SetKeepScreenAwake(true);
  Frames(1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  Application::SetKeepScreenAwake(false);
  Frames(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowHostTest, CanvasesFollowTheWindowsSize) {
  Frames(1);
  EXPECT_EQ(canvasObject.GetComponent<Canvas>()->ScreenSize(), Vec2(Width, Height));
  SDL_SetWindowSize(host->Window(), 200, 120);
  for (int i = 0; i < 100 && host->ScreenSize() != Vec2(200, 120); ++i) Frames(1);
  EXPECT_EQ(host->ScreenSize(), Vec2(200, 120));
  EXPECT_EQ(canvasObject.GetComponent<Canvas>()->ScreenSize(), Vec2(200, 120));
  // The pointer follows too: near the top of the button, counted from the new bottom edge.
  Click(50, 95);
  EXPECT_EQ(taps, 1);
}

TEST_F(WindowHostTest, TheFrameRateIsCappedToTheTarget) {
  Application::SetTargetFrameRate(30);
  const auto start = std::chrono::steady_clock::now();
  Frames(6);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6 * 1000 / 30 - 2));
}

}  // namespace
}  // namespace lr::test
