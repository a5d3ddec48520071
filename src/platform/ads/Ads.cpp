/*
 * Runs full-screen ads whose loads are decided by a random draw and whose pictures come from
 * AdOverlay. An ad's state lives in a shared AdState; posted tasks and overlay callbacks hold it
 * weakly and do nothing once it is gone. LoadAd takes the phase from Idle through Loading to
 * Loaded, Show opens the overlay, and the overlay's callbacks report the reward and the close.
 * Phases change under the ad's mutex, while notifications are raised with that mutex released.
 */
#include "platform/ads/Ads.h"

#include <mutex>

#include "platform/ads/AdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/push/ServiceThread.h"

namespace lr {

namespace {
constexpr int kNoFillCode = 3;
constexpr int kNotReadyCode = 1;
constexpr int kAlreadyShowingCode = 2;

// The fill draws of one engine's ads, in the order the loads end on the service thread.
struct FillSource {
  explicit FillSource(Random r) : random(r) {}
  std::mutex mutex;
  Random random;
  bool Fills(double failureRate) {
    std::lock_guard lock(mutex);
    const float draw = random.Value();  // drawn every time, so the sequence doesn't depend on the rate
    // A rate of 1 or more fails whatever the draw, and a rate of 0 fills for any draw from 0 up.
    // With 0.3, a draw of 0.25 fails and 0.8 fills.
    return !(failureRate >= 1.0 || draw < failureRate);
  }
};

struct NetworkState {
  std::mutex mutex;
  AdsOptions options;
  std::weak_ptr<ServiceThread> fillThread;  // the engine the fill source belongs to
  std::shared_ptr<FillSource> fill;
};
NetworkState& Network() {
  static NetworkState state;
  return state;
}

// Main thread: the current engine's fill source, made with its service thread.
std::shared_ptr<FillSource> FillFor(const std::shared_ptr<ServiceThread>& thread) {
  auto& n = Network();
  std::lock_guard lock(n.mutex);
  // The weak pointer tells engines apart without keeping an old service thread alive. When the
  // current thread is a different one, a new source is made; ads made earlier keep theirs through
  // their own shared pointer.
  if (!n.fill || n.fillThread.lock() != thread) {
    n.fill = std::make_shared<FillSource>(Engine::Current().RandomFor("ads.fill"));
    n.fillThread = thread;
  }
  return n.fill;
}
}  // namespace

namespace detail {
// Loading becomes Loaded, or falls back to Idle when there is no fill. Showing ends in Idle for a
// rewarded ad and in Spent for any other. Destroyed can follow any phase and is final.
enum class AdPhase { Idle, Loading, Loaded, Showing, Spent, Destroyed };

struct AdState : std::enable_shared_from_this<AdState> {
  AdState(std::string id, bool isRewarded)
      : adUnitId(std::move(id)), rewarded(isRewarded), thread(ServiceThread::ForCurrentEngine()), fill(FillFor(thread)) {}

  const std::string adUnitId;
  const bool rewarded;
  // Declared before fill because the constructor passes it to FillFor, and members are initialised
  // in declaration order.
  const std::shared_ptr<ServiceThread> thread;
  const std::shared_ptr<FillSource> fill;

  mutable std::mutex mutex;
  AdPhase phase = AdPhase::Idle;
  unsigned loadGeneration = 0;

  AdNotification<> loaded, opening, closed, impression;
  AdNotification<const AdError&> failedToLoad, failedToShow;
  AdNotification<const Reward&> earned;
  AdNotification<const AdValue&> paid;

  bool Alive() const {
    std::lock_guard lock(mutex);
    return phase != AdPhase::Destroyed;
  }
  // Raises a notification on the service thread, unless the ad has been destroyed by then.
  template <class F>
  void Deliver(double delay, F raise) {
    // Alive has released the mutex before raise runs, so a handler can call back into the ad, for
    // example IsLoaded, without locking a mutex its thread already holds.
    thread->PostAfter(delay, [weak = weak_from_this(), raise = std::move(raise)] {
      auto self = weak.lock();
      if (self && self->Alive()) raise(*self);
    });
  }
};
}  // namespace detail

using detail::AdPhase;
using detail::AdState;

void AdNetwork::Configure(const AdsOptions& options) {
  auto& n = Network();
  std::lock_guard lock(n.mutex);
  n.options = options;
}

AdsOptions AdNetwork::Options() {
  auto& n = Network();
  std::lock_guard lock(n.mutex);
  return n.options;
}

void AdNetwork::Initialize(std::function<void(const AdsInitializationStatus&)> onComplete) {
  auto thread = ServiceThread::ForCurrentEngine();
  thread->PostAfter(0, [onComplete = std::move(onComplete)] {
    if (onComplete) Guarded([&] { onComplete(AdsInitializationStatus{true}); });
  });
}

bool AdNetwork::IsShowingAd() { return AdOverlay::OpenCount() > 0; }

FullScreenAd::FullScreenAd(std::string adUnitId, bool rewarded)
    : state(std::make_shared<AdState>(std::move(adUnitId), rewarded)) {}

FullScreenAd::~FullScreenAd() { Destroy(); }

const std::string& FullScreenAd::AdUnitId() const { return state->adUnitId; }

void FullScreenAd::LoadAd(const AdRequest&) {
  unsigned generation;
  {
    std::lock_guard lock(state->mutex);
    // A second call while loading starts nothing, and a Spent ad can't load again: it takes a new
    // object.
    if (state->phase != AdPhase::Idle) return;
    state->phase = AdPhase::Loading;
    generation = ++state->loadGeneration;
  }
  // Copied at the call, so a Configure during the delay doesn't change this load.
  const AdsOptions options = AdNetwork::Options();
  // The load is decided on the service thread when its delay has passed, as a network's answer would be.
  state->thread->PostAfter(options.LoadDelaySeconds, [weak = std::weak_ptr<AdState>(state), generation, options] {
    auto s = weak.lock();
    if (!s) return;
    bool filled;
    {
      std::lock_guard lock(s->mutex);
      // A destroyed ad has left Loading, so its late answer is dropped here, before a draw is used
      // up.
      if (s->phase != AdPhase::Loading || s->loadGeneration != generation) return;
      filled = s->fill->Fills(options.FillFailureRate);
      s->phase = filled ? AdPhase::Loaded : AdPhase::Idle;
    }
    // The phase is settled and the lock released by now, so a failure handler can call LoadAd
    // again straight away.
    if (filled) s->loaded.Raise();
    else s->failedToLoad.Raise(AdError{kNoFillCode, "No fill."});
  });
}

bool FullScreenAd::IsLoaded() const {
  std::lock_guard lock(state->mutex);
  return state->phase == AdPhase::Loaded;
}

bool FullScreenAd::IsLoading() const {
  std::lock_guard lock(state->mutex);
  return state->phase == AdPhase::Loading;
}

bool FullScreenAd::IsDestroyed() const {
  std::lock_guard lock(state->mutex);
  return state->phase == AdPhase::Destroyed;
}

void FullScreenAd::Show() {
  AdError refusal;
  {
    std::lock_guard lock(state->mutex);
    if (state->phase == AdPhase::Destroyed) return;
    // A second Show on an ad already on screen gets code 1, because its phase is Showing, not
    // Loaded. Another loaded ad gets code 2 and stays Loaded, so it can be shown later.
    if (state->phase != AdPhase::Loaded) refusal = {kNotReadyCode, "The ad is not ready to be shown."};
    else if (AdNetwork::IsShowingAd()) refusal = {kAlreadyShowingCode, "An ad is already showing."};
    else state->phase = AdPhase::Showing;
  }
  // An empty message means the ad was accepted, so a refusal must carry text.
  if (!refusal.Message.empty()) {
    state->Deliver(0, [refusal](AdState& s) { s.failedToShow.Raise(refusal); });
    return;
  }

  const AdsOptions options = AdNetwork::Options();
  state->Deliver(0, [](AdState& s) { s.opening.Raise(); });
  state->Deliver(0, [](AdState& s) { s.impression.Raise(); });
  state->Deliver(0, [value = AdValue{options.PaidCurrencyCode, options.PaidValueMicros}](AdState& s) {
    s.paid.Raise(value);
  });

  // The overlay keeps only a weak hold: an ad destroyed while on screen stays up until it closes, as a
  // network's presentation does, but reports nothing more.
  std::weak_ptr<AdState> weak = state;
  AdOverlaySettings settings;
  settings.Seconds = options.AdSeconds;
  settings.CloseBySelf = options.CloseBySelf;
  settings.Rewarded = state->rewarded;
  if (state->rewarded) {
    // The overlay calls this before it closes, so the reward is posted ahead of the closed
    // notification; an overlay torn down early earns nothing.
    settings.OnFinished = [weak, reward = Reward{options.RewardType, options.RewardAmount}] {
      if (auto s = weak.lock()) s->Deliver(0, [reward](AdState& st) { st.earned.Raise(reward); });
    };
  }
  settings.OnClosed = [weak] {
    auto s = weak.lock();
    if (!s) return;
    {
      std::lock_guard lock(s->mutex);
      // Destroy may have run while the ad was on screen, and returning keeps Destroyed from being
      // overwritten.
      if (s->phase != AdPhase::Showing) return;
      // Set before closed is posted, so a rewarded ad's closed handler can load the next one on
      // the same object.
      s->phase = s->rewarded ? AdPhase::Idle : AdPhase::Spent;
    }
    s->Deliver(0, [](AdState& st) { st.closed.Raise(); });
  };
  AdOverlay::Open(std::move(settings));
}

// The phase changes first, so deliveries that haven't started yet find Alive false; then the
// handlers are dropped. Repeated calls return early, which lets the destructor follow an explicit
// Destroy.
void FullScreenAd::Destroy() {
  {
    std::lock_guard lock(state->mutex);
    if (state->phase == AdPhase::Destroyed) return;
    state->phase = AdPhase::Destroyed;
  }
  for (auto* n : {&state->loaded, &state->opening, &state->closed, &state->impression}) n->Clear();
  state->failedToLoad.Clear();
  state->failedToShow.Clear();
  state->earned.Clear();
  state->paid.Clear();
}

AdNotification<>& FullScreenAd::OnAdLoaded() { return state->loaded; }
AdNotification<const AdError&>& FullScreenAd::OnAdFailedToLoad() { return state->failedToLoad; }
AdNotification<>& FullScreenAd::OnAdOpening() { return state->opening; }
AdNotification<const AdError&>& FullScreenAd::OnAdFailedToShow() { return state->failedToShow; }
AdNotification<>& FullScreenAd::OnAdClosed() { return state->closed; }
AdNotification<>& FullScreenAd::OnAdImpressionRecorded() { return state->impression; }
AdNotification<const AdValue&>& FullScreenAd::OnAdPaid() { return state->paid; }
AdNotification<const Reward&>& RewardedAd::OnUserEarnedReward() { return state->earned; }

}  // namespace lr
