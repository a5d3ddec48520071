// Tweens: move one axis or a whole position to a target over a duration, and a positional shake that
// returns its object exactly to where it started. They step once a frame in the animation step (the
// engine's Tweens phase) on game time, or on unscaled time when asked; one whose object is destroyed stops
// silently. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/anim/Ease.h"
#include "platform/anim/UpdateMode.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lr {

class Transform;
class TweenState;

enum class Space { World, Local };

enum class ShakeRandomness {
  Full,      // each swing goes back the other way, off by up to the full randomness angle
  Harmonic,  // each swing goes back along nearly the same line (a quarter of the randomness): an even rattle
};

// A weak handle: it never keeps a tween alive, and reads as not active once the tween has ended in any way.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenState> state) : state(std::move(state)) {}

  // Running: neither completed nor killed, and its object still there.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Stops the tween where it is, without its callback; complete instead jumps to the end value and runs the
  // callback. Nothing happens to a tween that has already ended.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  float Elapsed() const;
  float Duration() const;

  // Setters for a tween just made; each returns the handle, so they chain. No effect once it has ended.
  // Runs once, when the tween reaches its end (or is killed with complete); never after a plain Kill or when
  // its object is destroyed.
  TweenHandle& OnComplete(std::function<void()> callback);
  // The same, owned: the callback is not run once its owner (a component) has been marked for destruction.
  // The form game components use.
  TweenHandle& OnComplete(const Object& owner, std::function<void()> callback);
  // Moves only; a shake always swings smoothly between its points. The default is Ease::OutQuad.
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetUpdateMode(UpdateMode mode);
  // Written coordinates rounded to whole numbers.
  TweenHandle& SetSnapping(bool snapping);

 private:
  std::weak_ptr<TweenState> state;
};

class Tween {
 public:
  // One axis to the target; the other two axes are read back from the object at every step, so whoever else
  // moves them (a per-frame forward step, a follower's late step) keeps doing so while the tween runs.
  static TweenHandle MoveX(Transform& transform, float target, float duration, Space space = Space::World);
  static TweenHandle MoveY(Transform& transform, float target, float duration, Space space = Space::World);
  static TweenHandle MoveZ(Transform& transform, float target, float duration, Space space = Space::World);
  // All three axes to the target.
  static TweenHandle Move(Transform& transform, Vec3 target, float duration, Space space = Space::World);

  // Shakes the local position around where it is now: `vibrato` swings (at least 1) over the duration, each
  // off by up to `randomness` degrees from straight back, their size `strength` per axis, shrinking towards
  // the last one when fadeOut is set; it ends exactly on its origin. A move of the same position by someone
  // else during the shake is kept (the shake's origin moves with it). Draws come from the engine's "tween"
  // random source, so a run with the same seed shakes the same way.
  static TweenHandle Shake(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                           float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                           ShakeRandomness mode = ShakeRandomness::Full);

  // Ends every running tween on the transform (see TweenHandle::Kill); returns how many.
  static int KillTweensOf(Transform& transform, bool complete = false);
};

}  // namespace lr
