// The advertising network as the game uses it: initialisation, rewarded and interstitial ads that load in
// the background and may fail to fill, "is loaded", show and destroy. Ours: a stand-in that behaves as a
// real network does, configured from the game's settings and never leaving the machine.
//
// Loading takes LoadDelaySeconds of the engine's unscaled time and fails to fill at FillFailureRate (drawn
// from the engine's seeded random source for the purpose "ads.fill"). Show covers the game with a
// full-screen ad of our own drawing: a countdown of AdSeconds, then a close button (or, when CloseBySelf is
// set, as on a headless host, the ad closes itself). Every notification arrives on the service thread
// (platform/push/ServiceThread.h), as a real network's do.
//
// Make, load, show and destroy on the main thread; "is loaded" and the notification lists from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/push/ServiceEvent.h"

namespace lr {

struct AdsOptions {
  double LoadDelaySeconds = 1.0;
  // Share of loads that fail with "no fill", in [0, 1].
  double FillFailureRate = 0.0;
  // How long an ad plays before it can be closed (and earns its reward).
  double AdSeconds = 5.0;
  // The ad closes itself when it has played (headless hosts); otherwise the player taps its close button.
  bool CloseBySelf = true;
  double RewardAmount = 1.0;
  std::string RewardType = "Reward";
  std::string PaidCurrencyCode = "USD";
  std::int64_t PaidValueMicros = 1500;
};

// A request for an ad: no keywords, no targeting.
struct AdRequest {};

struct AdError {
  int Code = 0;
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

// What an impression earned, in millionths of the currency unit.
struct AdValue {
  std::string CurrencyCode;
  std::int64_t Value = 0;
};

struct AdsInitializationStatus {
  bool Ready = true;
};

// Notifications of an ad; see ServiceEvent.
template <class... Args>
using AdNotification = ServiceEvent<Args...>;

class AdNetwork {
 public:
  // Settings for every ad made from now on (the app passes the game's settings).
  static void Configure(const AdsOptions& options);
  static AdsOptions Options();
  // The completion runs on the service thread once the network is ready; ads may be made and loaded at
  // once, without waiting for it.
  static void Initialize(std::function<void(const AdsInitializationStatus&)> onComplete);
  // Whether a full-screen ad covers the game now. Main thread.
  static bool IsShowingAd();
};

namespace detail {
struct AdState;
}

// The common part of both kinds: load, state, show, destroy, and the notifications they share.
class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  // Destroys the ad: its pending load is dropped and its handlers are not called again.
  virtual ~FullScreenAd();

  const std::string& AdUnitId() const;
  // Starts a load; the result comes by OnAdLoaded or OnAdFailedToLoad. A load while one is under way, or
  // while the ad is loaded, is ignored.
  void LoadAd(const AdRequest& request);
  // True only when a show would succeed now.
  bool IsLoaded() const;
  bool IsLoading() const;
  // Covers the game with the ad. When it is not loaded (or another ad is showing), OnAdFailedToShow.
  void Show();
  void Destroy();
  bool IsDestroyed() const;

  AdNotification<>& OnAdLoaded();
  AdNotification<const AdError&>& OnAdFailedToLoad();
  AdNotification<>& OnAdOpening();
  AdNotification<const AdError&>& OnAdFailedToShow();
  AdNotification<>& OnAdClosed();
  AdNotification<>& OnAdImpressionRecorded();
  AdNotification<const AdValue&>& OnAdPaid();

 protected:
  FullScreenAd(std::string adUnitId, bool rewarded);
  std::shared_ptr<detail::AdState> state;
};

// Can be loaded again after each show; reports the reward the player earned by watching to the end.
class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), true) {}
  AdNotification<const Reward&>& OnUserEarnedReward();
};

// Loaded once, shown once, then destroyed and replaced by a new one.
class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), false) {}
};

}  // namespace lr
