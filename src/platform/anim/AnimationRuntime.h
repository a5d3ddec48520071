// The per-engine animation step: every enabled animator, then every running tween, once a frame in the
// engine's Tweens phase (after the per-frame steps and routines, before the late steps), each on game or
// unscaled time as it is configured. Created on first use for an engine as its service, so it lives
// exactly as long as that engine: a test's fresh engine gets a fresh one.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace lr {

class Animator;
class Engine;
class Transform;
class TweenState;

class AnimationRuntime {
 public:
  static std::shared_ptr<AnimationRuntime> For(Engine& engine);

  AnimationRuntime(const AnimationRuntime&) = delete;
  AnimationRuntime& operator=(const AnimationRuntime&) = delete;

  void Register(Animator& animator);
  void Unregister(Animator& animator);

  // The tween starts taking steps in the next animation step (this frame's, if that is still to come).
  void Add(std::shared_ptr<TweenState> tween);
  // Ends every running tween on the transform; complete runs them to their end and their callbacks.
  int KillTweensOf(const Transform& transform, bool complete);
  std::size_t RunningTweenCount() const;

  // Shakes draw from this source, so runs with the same seed shake the same way.
  Random& ShakeRandom() { return random; }

 private:
  explicit AnimationRuntime(Engine& engine);
  void Step(float scaledDelta);

  Engine& engine;
  Random random;
  std::vector<Ref<Animator>> animators;
  std::vector<std::shared_ptr<TweenState>> tweens;
};

}  // namespace lr
