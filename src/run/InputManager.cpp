// Tap and swipe classification of the primary pointer.
#include "run/InputManager.h"

#include <cmath>

#include "platform/core/FrameEvents.h"
#include "platform/input/Pointer.h"
#include "run/Settings.h"

float InputManager::DeltaDistance() const {
  return Settings::Value(SettingsKey::DeltaSwipeDistance);
}

void InputManager::OnCreate() { ClaimInstance(); }

void InputManager::OnUpdate() {
  _isTaping = lr::Pointer::PressedThisFrame();
  if (_isTaping) {
    lr::FrameEvents::Emit("tap");
    // A press and a release in the same frame are a tap and never a swipe.
    const lr::Vec2 at = lr::Pointer::Position();
    startTouch = lr::Vec3(at.x, at.y, 0.0f);
    return;
  }
  if (!lr::Pointer::ReleasedThisFrame()) return;
  const lr::Vec2 at = lr::Pointer::Position();
  const lr::Vec3 delta = lr::Vec3(at.x, at.y, 0.0f) - startTouch;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (!(length > DeltaDistance())) return;
  // Only where the pointer is released counts, not the path of the drag; a tie goes to up or down.
  if (std::fabs(delta.x) > std::fabs(delta.y))
    _swipDirection = delta.x < 0.0f ? Direction::Left : Direction::Right;
  else
    _swipDirection = delta.y < 0.0f ? Direction::Down : Direction::Up;
  static const char* const names[] = {"None", "Up", "Right", "Down", "Left"};
  lr::FrameEvents::Emit("swipe", names[static_cast<int>(_swipDirection)]);
}

void InputManager::OnLateUpdate() { _swipDirection = Direction::None; }
