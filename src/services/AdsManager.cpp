#include "services/AdsManager.h"

#include <charconv>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// The amount in plain decimal form: the shortest digits that read back as the same value, no exponent.
std::string PlainDecimal(double value) {
  char text[400];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return std::to_string(value);
  return std::string(text, end);
}
}  // namespace

void AdsManager::OnCreate() {
  ClaimInstance();
  lr::AdNetwork::Initialize([](const lr::AdsInitializationStatus&) {});
}

void AdsManager::OnStart() {
  lr::KeepAcrossSceneLoads(GetGameObject());
  CreateAndLoadRewardedAd();
  RequestInterstitial();
}

void AdsManager::OnDestroy() {
  // The handlers hold this component; the ads must not call them once it is gone.
  if (rewardedAd) rewardedAd->Destroy();
  if (interstitial) interstitial->Destroy();
}

lr::AdRequest AdsManager::CreateAdRequest() const { return lr::AdRequest{}; }

void AdsManager::CreateAndLoadRewardedAd() {
  const std::string adUnitId = isTest ? TestRewardedAdUnitId : rewardID.Android;
  if (!rewardedAd) rewardedAd = std::make_unique<lr::RewardedAd>(adUnitId);
  lr::RewardedAd& ad = *rewardedAd;

  ad.OnAdLoaded().Add([this] {
    lr::Log::Info("Reward ad loaded.");
    OnAdLoadedEvent.Invoke();
  });
  ad.OnAdFailedToLoad().Add([this](const lr::AdError&) {
    lr::Log::Info("Reward ad failed to load.");
    OnAdFailedToLoadEvent.Invoke();
  });
  ad.OnAdOpening().Add([this] {
    lr::Log::Info("Reward ad opening.");
    OnAdOpeningEvent.Invoke();
  });
  ad.OnAdFailedToShow().Add([this](const lr::AdError& error) {
    lr::Log::Info("Reward ad failed to show with error: " + error.Message);
    OnAdFailedToShowEvent.Invoke();
  });
  ad.OnAdClosed().Add([this] {
    lr::Log::Info("Reward ad closed.");
    rewardedAd->LoadAd(CreateAdRequest());
    OnAdClosedEvent.Invoke();
  });
  ad.OnUserEarnedReward().Add([this](const lr::Reward& reward) {
    lr::Log::Info("User earned Reward ad reward: " + PlainDecimal(reward.Amount));
    rewardedAd->LoadAd(CreateAdRequest());
    OnUserEarnedRewardEvent.Invoke();
  });
  ad.OnAdImpressionRecorded().Add([] { lr::Log::Info("Reward ad recorded an impression."); });
  ad.OnAdPaid().Add([](const lr::AdValue& value) {
    lr::Log::Info("Rewarded ad received a paid event. (currency: " + value.CurrencyCode +
                  ", value: " + std::to_string(value.Value));
  });

  ad.LoadAd(CreateAdRequest());
}

void AdsManager::ShowRewardedAd() {
  if (!rewardedAd) return;
  // Registered at every call, shown or not: one reward then runs it once per call so far. It only raises
  // the flag, so the profile still counts one unit.
  rewardedAd->OnUserEarnedReward().Add([this](const lr::Reward& reward) { GetRewardedAd_OnUserEarnedReward(reward); });
  if (rewardedAd->IsLoaded()) {
    lr::Log::Info("Show Rewarded");
    rewardedAd->Show();
    lr::FrameEvents::Emit("ad", "rewarded");
  }
}

void AdsManager::GetRewardedAd_OnUserEarnedReward(const lr::Reward&) {
  // Physics steps (where the profile reads the flag) don't run at time scale 0.
  if (lr::Engine::HasCurrent()) lr::Engine::Current().SetTimeScale(1);
  isReward.store(true);
  lr::Log::Info("1");
}

void AdsManager::RequestInterstitial() {
  const std::string adUnitId = isTest ? TestInterstitialAdUnitId : interstitialID.Android;
  if (interstitial) interstitial->Destroy();
  interstitial = std::make_unique<lr::InterstitialAd>(adUnitId);
  interstitial->LoadAd(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    lr::FrameEvents::Emit("ad", "interstitial");
  } else {
    lr::Log::Info("Interstitial is not ready yet");
  }
  RequestInterstitial();
}
