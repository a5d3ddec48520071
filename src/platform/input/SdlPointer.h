// The primary pointer of an SDL window: the mouse's left button, or the first finger on a touch screen,
// whichever went down first; the keyboard's arrow keys and W/A/S/D play the matching swipes and space a
// tap, so the game can be played without a pointer (their frames are marked FromKeyboard: they steer the
// game and never press widgets). The host polls SDL and hands every event to HandleEvent; this source
// calls no SDL function. Main thread only. Depends on SDL2's headers and core math.
#pragma once

#include <deque>
#include <optional>

#include <SDL_events.h>

#include "platform/input/PointerSource.h"

namespace lr {

class SdlPointer : public PointerSource {
 public:
  // Well above the game's default swipe threshold (25 pixels) and above any it is likely to be tuned to.
  static constexpr float DefaultKeySwipeDistance = 200.0f;

  // The window's size in SDL's window units, which is also its size in pixels unless pixels differ
  // (SetWindowSize with a pixel size).
  SdlPointer(int windowWidth, int windowHeight, float keySwipeDistance = DefaultKeySwipeDistance);

  void SetWindowSize(int width, int height) { SetWindowSize(width, height, width, height); }
  // For windows whose drawable has more pixels than window units (high-density screens).
  void SetWindowSize(int width, int height, int pixelWidth, int pixelHeight);
  Vec2 PixelSize() const { return pixelSize; }

  float KeySwipeDistance() const { return keySwipeDistance; }
  void SetKeySwipeDistance(float value) { keySwipeDistance = value; }

  // Everything else is ignored. A window's size change is followed (keeping the pixel density).
  void HandleEvent(const SDL_Event& event);

 protected:
  PointerState NextFrame() override;

 private:
  enum class Owner { None, Mouse, Finger };
  struct Gesture {
    Vec2 PressAt;
    Vec2 ReleaseAt;
  };

  Vec2 FromWindow(int x, int y) const;
  Vec2 FromNormalised(float x, float y) const;
  void PressReal(Vec2 at);
  void ReleaseReal(Vec2 at);
  void QueueKeyGesture(SDL_Keycode key);

  Vec2 windowSize;
  Vec2 pixelSize;
  float keySwipeDistance;

  // The real pointer, and what it did since the frame that last reported it.
  Owner owner = Owner::None;
  SDL_FingerID finger = 0;
  SDL_TouchID touch = 0;
  Vec2 realPosition{0.0f};
  bool realPressed = false;
  bool realReleased = false;
  // Where the latest press or release since that frame happened: the frame reporting it shows it there,
  // whatever motion came after; realPosition carries that motion into the frames after.
  std::optional<Vec2> eventPosition;

  // Keyboard gestures wait their turn; the front one is half played (pressed) when gestureDown is set.
  std::deque<Gesture> gestures;
  bool gestureDown = false;
};

}  // namespace lr
