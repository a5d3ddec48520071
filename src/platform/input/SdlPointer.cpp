// The SDL pointer source.
#include "platform/input/SdlPointer.h"

#include <algorithm>

namespace lr {

SdlPointer::SdlPointer(int windowWidth, int windowHeight, float keySwipe) : keySwipeDistance(keySwipe) {
  SetWindowSize(windowWidth, windowHeight);
}

void SdlPointer::SetWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
  windowSize = Vec2(std::max(width, 1), std::max(height, 1));
  pixelSize = Vec2(std::max(pixelWidth, 1), std::max(pixelHeight, 1));
}

// SDL counts y down from the top row; ours counts up from the bottom row, so row 0 becomes the top row.
Vec2 SdlPointer::FromWindow(int x, int y) const {
  const Vec2 scale = pixelSize / windowSize;
  return {static_cast<float>(x) * scale.x, pixelSize.y - 1.0f - static_cast<float>(y) * scale.y};
}

// Touch coordinates are fractions of the window, y down; 1 would fall one past the last row.
Vec2 SdlPointer::FromNormalised(float x, float y) const {
  return {std::clamp(x * pixelSize.x, 0.0f, pixelSize.x - 1.0f),
          std::clamp((1.0f - y) * pixelSize.y, 0.0f, pixelSize.y - 1.0f)};
}

void SdlPointer::PressReal(Vec2 at) {
  realPosition = at;
  eventPosition = at;
  realPressed = true;
}

void SdlPointer::ReleaseReal(Vec2 at) {
  realPosition = at;
  eventPosition = at;
  realReleased = true;
  owner = Owner::None;
}

void SdlPointer::QueueKeyGesture(SDL_Keycode key) {
  const Vec2 centre = pixelSize * 0.5f;
  Vec2 offset{0.0f};
  switch (key) {
    case SDLK_UP:
    case SDLK_w: offset = {0.0f, keySwipeDistance}; break;
    case SDLK_DOWN:
    case SDLK_s: offset = {0.0f, -keySwipeDistance}; break;
    case SDLK_RIGHT:
    case SDLK_d: offset = {keySwipeDistance, 0.0f}; break;
    case SDLK_LEFT:
    case SDLK_a: offset = {-keySwipeDistance, 0.0f}; break;
    case SDLK_SPACE: break;
    default: return;
  }
  gestures.push_back({centre, centre + offset});
}

void SdlPointer::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports a touch as mouse events; the finger is handled from its own events.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      if (owner != Owner::None) return;
      owner = Owner::Mouse;
      PressReal(FromWindow(event.button.x, event.button.y));
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      if (owner != Owner::Mouse) return;
      ReleaseReal(FromWindow(event.button.x, event.button.y));
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || owner == Owner::Finger) return;
      realPosition = FromWindow(event.motion.x, event.motion.y);
      return;
    case SDL_FINGERDOWN:
      // And the mouse as touch events, where that is switched on.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || owner != Owner::None) return;
      owner = Owner::Finger;
      touch = event.tfinger.touchId;
      finger = event.tfinger.fingerId;
      PressReal(FromNormalised(event.tfinger.x, event.tfinger.y));
      return;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (owner != Owner::Finger || event.tfinger.touchId != touch || event.tfinger.fingerId != finger) return;
      const Vec2 at = FromNormalised(event.tfinger.x, event.tfinger.y);
      if (event.type == SDL_FINGERUP) ReleaseReal(at);
      else realPosition = at;
      return;
    }
    case SDL_KEYDOWN:
      if (event.key.repeat == 0) QueueKeyGesture(event.key.keysym.sym);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const Vec2 density = pixelSize / windowSize;
        SetWindowSize(event.window.data1, event.window.data2,
                      static_cast<int>(static_cast<float>(event.window.data1) * density.x + 0.5f),
                      static_cast<int>(static_cast<float>(event.window.data2) * density.y + 0.5f));
      }
      return;
    default:
      return;
  }
}

PointerState SdlPointer::NextFrame() {
  // A keyboard gesture plays its press and its release on consecutive frames, so a swipe classifier
  // sees a release at a distance from the press.
  if (gestureDown) {
    gestureDown = false;
    const Gesture g = gestures.front();
    gestures.pop_front();
    return {false, false, true, g.ReleaseAt, true};
  }
  // Gestures start only while the real pointer is up and has nothing left to report, so the two never
  // interleave; what the real pointer does meanwhile waits for the next frame.
  if (!gestures.empty() && owner == Owner::None && !realPressed && !realReleased) {
    gestureDown = true;
    return {true, true, false, gestures.front().PressAt, true};
  }
  // The frame that reports a press or a release shows it where it happened, even when moves followed it
  // (or a gesture's frames held it back); those moves show from the next frame on.
  PointerState s{owner != Owner::None, realPressed, realReleased, eventPosition.value_or(realPosition)};
  realPressed = false;
  realReleased = false;
  eventPosition.reset();
  return s;
}

}  // namespace lr
