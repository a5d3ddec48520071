// The game's only contact with the advertising network: one rewarded ad and one interstitial ad kept
// loaded, the handlers of the rewarded ad's notifications, and the reward flag that the profile turns into
// energy. A session component of the entry scene; the newest instance takes the class-level slot over.
//
// The notification handlers run on the advertising network's thread. They touch only log lines, the
// event lists, the rewarded ad's reload, the time scale and the reward flag; the flag is atomic because the
// profile reads and clears it on the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/ui/UiEvent.h"

// An ad unit id for each mobile OS. The ads read Android; iOS is kept and not read.
struct Platform {
  std::string Android;
  std::string iOS;
};

class AdsManager : public lr::Component, public lr::TakeOverSingleton<AdsManager> {
 public:
  // The advertising network's published test ad units, used while isTest is set.
  static constexpr const char* TestRewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* TestInterstitialAdUnitId = "ca-app-pub-3940256099942544/8691691433";

  // Set by the scene.
  Platform rewardID;
  Platform interstitialID;
  bool isTest = true;

  // Raised by the rewarded ad's handlers (on the advertising network's thread); listeners are scene data.
  lr::UiEvent<> OnAdLoadedEvent;
  lr::UiEvent<> OnAdFailedToLoadEvent;
  lr::UiEvent<> OnAdOpeningEvent;
  lr::UiEvent<> OnAdFailedToShowEvent;
  lr::UiEvent<> OnUserEarnedRewardEvent;
  lr::UiEvent<> OnAdClosedEvent;

  // Shows the rewarded ad if one is loaded; registers the reward handler at every call.
  void ShowRewardedAd();
  // Shows the interstitial if it is ready, then always requests the next one.
  void ShowInterstitial();
  // Replaces the interstitial by a newly loading one.
  void RequestInterstitial();
  // Makes the rewarded ad once, registers its handlers and loads it.
  void CreateAndLoadRewardedAd();

  bool GetIsReward() const { return isReward.load(); }
  void SetReward(bool value) { isReward.store(value); }

  lr::RewardedAd* GetRewardedAd() const { return rewardedAd.get(); }
  lr::InterstitialAd* GetInterstitial() const { return interstitial.get(); }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  lr::AdRequest CreateAdRequest() const;
  void GetRewardedAd_OnUserEarnedReward(const lr::Reward& reward);

  std::unique_ptr<lr::InterstitialAd> interstitial;
  std::unique_ptr<lr::RewardedAd> rewardedAd;
  std::atomic<bool> isReward{false};
};
