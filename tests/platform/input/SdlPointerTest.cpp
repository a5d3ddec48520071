// The SDL source, fed with hand-made events (no window, SDL is never initialised): mouse and first
// finger, y flipped upward, and the keyboard's swipes and taps.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/input/SdlPointer.h"

namespace lr::test {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.button.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  return e;
}

PointerState Up(Vec2 at) { return {false, false, false, at}; }
PointerState Held(Vec2 at) { return {true, false, false, at}; }
PointerState Pressed(Vec2 at) { return {true, true, false, at}; }
PointerState Released(Vec2 at) { return {false, false, true, at}; }
PointerState KeyPressed(Vec2 at) { return {true, true, false, at, true}; }
PointerState KeyReleased(Vec2 at) { return {false, false, true, at, true}; }

// One frame: the events of the frame, then the latch at the start of the next.
PointerState Frame(SdlPointer& p, std::initializer_list<SDL_Event> events = {}) {
  for (const SDL_Event& e : events) p.HandleEvent(e);
  p.BeginFrame();
  return p.State();
}

TEST(SdlPointer, MouseLeftButtonPressHoldReleaseWithYUp) {
  SdlPointer p(800, 600);
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)}), Pressed({100, 549}));
  EXPECT_EQ(Frame(p, {MouseMotion(120, 60)}), Held({120, 539}));
  EXPECT_EQ(Frame(p), Held({120, 539}));
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONUP, 130, 599)}), Released({130, 0}));
  EXPECT_EQ(Frame(p), Up({130, 0}));
  // Moving while up follows the mouse without pressing.
  EXPECT_EQ(Frame(p, {MouseMotion(0, 0)}), Up({0, 599}));
}

TEST(SdlPointer, ClickWithinOneFrameReportsPressAndRelease) {
  SdlPointer p(800, 600);
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), MouseButton(SDL_MOUSEBUTTONUP, 10, 10)}),
            (PointerState{false, true, true, {10, 589}}));
  EXPECT_EQ(Frame(p), Up({10, 589}));
}

// Moves that follow a press or a release between two frames belong to the frames after: the frame that
// reports the press (or release) shows where it happened, and a gesture classifier measuring from it sees
// the true start of the stroke.
TEST(SdlPointer, APressOrReleaseIsReportedWhereItHappenedAndLaterMovesFromTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<SDL_Event>> frames;  // each frame's events
    std::vector<PointerState> expected;          // the state latched after each
  };
  const Case cases[] = {
      {"mouse press then move",
       {{MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), MouseMotion(150, 100), MouseMotion(200, 100)}, {}},
       {Pressed({100, 499}), Held({200, 499})}},
      {"mouse release then move",
       {{MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)},
        {MouseButton(SDL_MOUSEBUTTONUP, 300, 100), MouseMotion(350, 50)},
        {}},
       {Pressed({100, 499}), Released({300, 499}), Up({350, 549})}},
      {"click then move",
       {{MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), MouseButton(SDL_MOUSEBUTTONUP, 110, 100), MouseMotion(400, 0)},
        {}},
       {{false, true, true, {110, 499}}, Up({400, 599})}},
      {"moves before the press do not matter",
       {{MouseMotion(700, 500), MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)}, {}},
       {Pressed({100, 499}), Held({100, 499})}},
      {"finger down then move",
       {{Finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f), Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f)}, {}},
       {Pressed({200, 300}), Held({400, 300})}},
      {"finger up then the mouse moves",
       {{Finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f)}, {Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), MouseMotion(10, 10)}, {}},
       {Pressed({200, 300}), Released({400, 300}), Up({10, 589})}},
      {"a press held back by a key gesture, moved meanwhile",
       {{Key(SDLK_SPACE)}, {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), MouseMotion(120, 100)}, {}, {}},
       {KeyPressed({400, 300}), KeyReleased({400, 300}), Pressed({100, 499}), Held({120, 499})}},
  };
  for (const Case& c : cases) {
    SdlPointer p(800, 600);
    std::vector<PointerState> got;
    for (const std::vector<SDL_Event>& events : c.frames) {
      for (const SDL_Event& e : events) p.HandleEvent(e);
      p.BeginFrame();
      got.push_back(p.State());
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(SdlPointer, OtherButtonsAndMouseEventsMadeFromTouchAreIgnored) {
  SdlPointer p(800, 600);
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
                      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                      MouseMotion(20, 20, SDL_TOUCH_MOUSEID)}),
            Up({0, 0}));
  // Touch events made from the mouse likewise.
  EXPECT_EQ(Frame(p, {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}), Up({0, 0}));
}

TEST(SdlPointer, FirstFingerIsThePointerAndOthersAreIgnored) {
  SdlPointer p(800, 600);
  EXPECT_EQ(Frame(p, {Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)}), Pressed({200, 450}));
  // A second finger, and the mouse, while the first is down.
  EXPECT_EQ(Frame(p, {Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
                      MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), MouseMotion(6, 6)}),
            Held({200, 450}));
  EXPECT_EQ(Frame(p, {Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)}),
            Held({400, 300}));
  // Normalised 0 and 1 stay on the screen's rows and columns.
  EXPECT_EQ(Frame(p, {Finger(SDL_FINGERUP, 7, 1.0f, 0.0f)}), Released({799, 599}));
  // The mouse button that went down meanwhile was never ours, so its release is nothing either.
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONUP, 5, 5)}), Up({799, 599}));
}

TEST(SdlPointer, WindowUnitsAreScaledToPixelsAndResizesKeepTheDensity) {
  SdlPointer p(400, 300);
  p.SetWindowSize(400, 300, 800, 600);
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)}), Pressed({200, 499}));
  SDL_Event resize{};
  resize.window.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 500;
  resize.window.data2 = 250;
  p.HandleEvent(resize);
  EXPECT_EQ(p.PixelSize(), Vec2(1000, 500));
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONUP, 100, 50)}), Released({200, 399}));
}

// The game's rule for a release: a swipe when it lies more than the threshold from the press, along
// the axis it moved most on (vertical on a tie).
enum class Swipe { None, Up, Right, Down, Left };
Swipe Classify(Vec2 press, Vec2 release, float threshold = 25.0f) {
  const Vec2 d = release - press;
  if (!(std::sqrt(d.x * d.x + d.y * d.y) > threshold)) return Swipe::None;
  if (std::abs(d.x) > std::abs(d.y)) return d.x < 0 ? Swipe::Left : Swipe::Right;
  return d.y < 0 ? Swipe::Down : Swipe::Up;
}

struct KeyCase {
  SDL_Keycode key;
  Swipe expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << SDL_GetKeyName(c.key); }

class KeyGesture : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyGesture, PlaysAPressAtTheCentreThenAReleaseOnTheNextFrame) {
  SdlPointer p(800, 600);
  const PointerState press = Frame(p, {MouseMotion(10, 10), Key(GetParam().key)});
  EXPECT_EQ(press, KeyPressed({400, 300}));
  const PointerState release = Frame(p);
  EXPECT_TRUE(release.ReleasedThisFrame);
  EXPECT_FALSE(release.PressedThisFrame);
  EXPECT_FALSE(release.Down);
  EXPECT_TRUE(release.FromKeyboard);
  EXPECT_EQ(Classify(press.Position, release.Position), GetParam().expected);
  // Far beyond the default threshold, so a threshold tuned several times higher still sees the swipe.
  if (GetParam().expected != Swipe::None) {
    EXPECT_EQ(Classify(press.Position, release.Position, 150.0f), GetParam().expected);
  }
  // Afterwards the position is the mouse's again.
  EXPECT_EQ(Frame(p), Up({10, 589}));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyGesture,
                         ::testing::Values(KeyCase{SDLK_UP, Swipe::Up}, KeyCase{SDLK_DOWN, Swipe::Down},
                                           KeyCase{SDLK_LEFT, Swipe::Left}, KeyCase{SDLK_RIGHT, Swipe::Right},
                                           KeyCase{SDLK_w, Swipe::Up}, KeyCase{SDLK_s, Swipe::Down},
                                           KeyCase{SDLK_a, Swipe::Left}, KeyCase{SDLK_d, Swipe::Right},
                                           KeyCase{SDLK_SPACE, Swipe::None}));

TEST(SdlPointerKeys, OffsetIsAParameter) {
  SdlPointer p(800, 600, 60.0f);
  const PointerState press = Frame(p, {Key(SDLK_LEFT)});
  EXPECT_EQ(Frame(p).Position, press.Position - Vec2(60, 0));
  p.SetKeySwipeDistance(10.0f);
  Frame(p, {Key(SDLK_UP)});
  EXPECT_EQ(Frame(p).Position, press.Position + Vec2(0, 10));
}

TEST(SdlPointerKeys, KeysPressedTogetherPlayOneAfterAnotherAndRepeatsAndOtherKeysAreIgnored) {
  SdlPointer p(800, 600);
  std::vector<PointerState> frames;
  frames.push_back(Frame(p, {Key(SDLK_RIGHT), Key(SDLK_RIGHT, 1), Key(SDLK_q), Key(SDLK_SPACE)}));
  for (int i = 0; i < 4; ++i) frames.push_back(Frame(p));
  EXPECT_EQ(frames, (std::vector<PointerState>{KeyPressed({400, 300}), KeyReleased({600, 300}),
                                               KeyPressed({400, 300}), KeyReleased({400, 300}), Up({0, 0})}));
}

TEST(SdlPointerKeys, AKeyGestureWaitsWhileTheMouseIsDown) {
  SdlPointer p(800, 600);
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), Key(SDLK_UP)}), Pressed({10, 589}));
  EXPECT_EQ(Frame(p), Held({10, 589}));
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONUP, 20, 10)}), Released({20, 589}));
  EXPECT_EQ(Frame(p), KeyPressed({400, 300}));
  // A mouse press during the gesture is held back until the gesture has released.
  EXPECT_EQ(Frame(p, {MouseButton(SDL_MOUSEBUTTONDOWN, 30, 10)}), KeyReleased({400, 500}));
  EXPECT_EQ(Frame(p), Pressed({30, 589}));
}

}  // namespace
}  // namespace lr::test
