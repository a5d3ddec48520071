// The animation runtime, an engine service, and the frame's animation step.
#include "platform/anim/AnimationRuntime.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/TweenState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace lr {

std::shared_ptr<AnimationRuntime> AnimationRuntime::For(Engine& engine) {
  return engine.Service<AnimationRuntime>([&] {
    auto runtime = std::shared_ptr<AnimationRuntime>(new AnimationRuntime(engine));
    // The engine owns the runtime and stops running frames before it lets it go.
    engine.AddSystem(FramePhase::Tweens, [r = runtime.get()](float dt) { r->Step(dt); });
    return runtime;
  });
}

AnimationRuntime::AnimationRuntime(Engine& e) : engine(e), random(e.RandomFor("tween")) {}

void AnimationRuntime::Register(Animator& animator) {
  if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) animators.emplace_back(&animator);
}

void AnimationRuntime::Unregister(Animator& animator) {
  std::erase_if(animators, [&](const Ref<Animator>& a) { return !a || a.Get() == &animator; });
}

void AnimationRuntime::Add(std::shared_ptr<TweenState> tween) { tweens.push_back(std::move(tween)); }

int AnimationRuntime::KillTweensOf(const Transform& transform, bool complete) {
  int count = 0;
  // A snapshot: completing one may start another tween on the same object, which stays.
  auto snapshot = tweens;
  for (auto& t : snapshot) {
    if (!t->IsRunning() || !t->IsOn(transform)) continue;
    t->Kill(complete);
    ++count;
  }
  return count;
}

std::size_t AnimationRuntime::RunningTweenCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->IsRunning(); }));
}

void AnimationRuntime::Step(float scaledDelta) {
  const float unscaledDelta = engine.UnscaledDeltaTime();

  // Animators first: a tween started by game code on the same transform wins over a state's pose.
  auto animatorSnapshot = animators;
  for (auto& ref : animatorSnapshot) {
    Animator* a = ref.Get();
    if (!a || !a->IsActiveAndEnabled()) continue;
    const float dt = a->UpdateMode() == lr::UpdateMode::Scaled ? scaledDelta : unscaledDelta;
    Guarded([&] { a->Advance(dt); });
  }

  // Tweens started during this loop (from a completion callback) take their first step next frame.
  auto tweenSnapshot = tweens;
  for (auto& t : tweenSnapshot) t->Step(scaledDelta, unscaledDelta);
  std::erase_if(tweens, [](const auto& t) { return t->CurrentStatus() != TweenState::Status::Running; });
}

}  // namespace lr
