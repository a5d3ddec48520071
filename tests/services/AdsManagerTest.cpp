// AdsManager over the advertising stand-in: the ad unit ids, every rewarded-ad notification's log line and
// event, the reward flag and time scale, the reload, and the interstitial's replacement at every show.
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

constexpr float kFrame = 0.25f;

lr::AdsOptions Options(double failureRate = 0) {
  lr::AdsOptions o;
  o.LoadDelaySeconds = 0.5;
  o.FillFailureRate = failureRate;
  o.AdSeconds = 1;
  o.CloseBySelf = true;
  o.RewardAmount = 1;
  o.PaidCurrencyCode = "USD";
  o.PaidValueMicros = 1500;
  return o;
}

// Counts each event list's raises, from whatever thread raised it.
struct EventCounts {
  std::atomic<int> loaded{0}, failedToLoad{0}, opening{0}, failedToShow{0}, earned{0}, closed{0};
  std::atomic<bool> offMainThread{true};
};

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManager& Make(bool isTest = true, std::string rewardId = "reward-unit", std::string interstitialId = "inter-unit") {
    AdsManager* made = nullptr;
    engine.Construct([&] {
      auto& ads = lr::GameObject::Create("AdsManager").AddComponent<AdsManager>();
      ads.isTest = isTest;
      ads.rewardID = {rewardId, "ios-" + rewardId};
      ads.interstitialID = {interstitialId, "ios-" + interstitialId};
      const auto main = std::this_thread::get_id();
      auto count = [this, main](std::atomic<int>& n) {
        return [this, main, &n] {
          ++n;
          if (std::this_thread::get_id() == main) counts.offMainThread = false;
        };
      };
      ads.OnAdLoadedEvent.AddPersistent(count(counts.loaded));
      ads.OnAdFailedToLoadEvent.AddPersistent(count(counts.failedToLoad));
      ads.OnAdOpeningEvent.AddPersistent(count(counts.opening));
      ads.OnAdFailedToShowEvent.AddPersistent(count(counts.failedToShow));
      ads.OnUserEarnedRewardEvent.AddPersistent(count(counts.earned));
      ads.OnAdClosedEvent.AddPersistent(count(counts.closed));
      made = &ads;
    });
    engine.Frame(kFrame);  // its first frame: the ads are made and start loading
    return *made;
  }
  template <class F>
  bool Until(F done, int frames = 40) {
    return engine.RunUntil([&] { return done(); }, kFrame, frames);
  }
  // The log lines of the ads, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries()) lines.push_back(e.Text);
    return lines;
  }

  lr::Engine engine;
  lr::LogCapture log;
  EventCounts counts;
};

TEST_F(AdsManagerTest, TestAdUnitsReplaceTheScenesIdsWhileIsTestIsSet) {
  struct Case {
    bool isTest;
    const char* rewarded;
    const char* interstitial;
  };
  for (const Case& c : {Case{true, AdsManager::TestRewardedAdUnitId, AdsManager::TestInterstitialAdUnitId},
                        Case{false, "reward-unit", "inter-unit"}}) {
    SCOPED_TRACE(c.isTest);
    lr::AdNetwork::Configure(Options());
    AdsManager& ads = Make(c.isTest);
    ASSERT_NE(ads.GetRewardedAd(), nullptr);
    EXPECT_EQ(ads.GetRewardedAd()->AdUnitId(), c.rewarded);
    ads.ShowInterstitial();  // the replacement reads the ids again
    EXPECT_EQ(ads.GetInterstitial()->AdUnitId(), c.interstitial);
    lr::Destroy(ads.GetGameObject());
    engine.Frame(kFrame);
  }
  EXPECT_STREQ(AdsManager::TestRewardedAdUnitId, "ca-app-pub-3940256099942544/5224354917");
  EXPECT_STREQ(AdsManager::TestInterstitialAdUnitId, "ca-app-pub-3940256099942544/8691691433");
}

TEST_F(AdsManagerTest, LoadAnswersAreLoggedAndRaisedOffTheMainThreadAndAFailureIsNotRetried) {
  struct Case {
    double failureRate;
    const char* line;
    std::atomic<int> EventCounts::*event;
  };
  for (const Case& c : {Case{0, "Reward ad loaded.", &EventCounts::loaded},
                        Case{1, "Reward ad failed to load.", &EventCounts::failedToLoad}}) {
    SCOPED_TRACE(c.line);
    lr::AdNetwork::Configure(Options(c.failureRate));
    counts.loaded = counts.failedToLoad = 0;
    log.Clear();
    AdsManager& ads = Make();
    ASSERT_TRUE(Until([&] { return (counts.*c.event).load() == 1; }));
    EXPECT_TRUE(log.Contains(lr::LogLevel::Info, c.line));
    EXPECT_TRUE(counts.offMainThread);
    engine.RunFrames(20, kFrame);
    EXPECT_EQ(counts.loaded + counts.failedToLoad, 1) << "one load, no retry";
    EXPECT_EQ(ads.GetRewardedAd()->IsLoaded(), c.failureRate == 0);
    lr::Destroy(ads.GetGameObject());
    engine.Frame(kFrame);
  }
}

TEST_F(AdsManagerTest, OneRewardRaisesTheFlagOnceHoweverOftenTheAdWasAskedFor) {
  lr::AdNetwork::Configure(Options());
  AdsManager& ads = Make();
  // Asked for three times before anything has loaded: nothing is shown, nothing is said.
  for (int i = 0; i < 3; ++i) ads.ShowRewardedAd();
  EXPECT_FALSE(lr::AdNetwork::IsShowingAd());
  EXPECT_FALSE(log.Contains(lr::LogLevel::Info, "Show Rewarded"));
  ASSERT_TRUE(Until([&] { return ads.GetRewardedAd()->IsLoaded(); }));

  engine.SetTimeScale(0);  // a paused game: the reward must wake the physics steps that read the flag
  log.Clear();
  ads.ShowRewardedAd();
  EXPECT_TRUE(lr::AdNetwork::IsShowingAd());
  ASSERT_TRUE(Until([&] { return counts.closed.load() == 1; }));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Show Rewarded", "Reward ad opening.", "Reward ad recorded an impression.",
                                               "Rewarded ad received a paid event. (currency: USD, value: 1500",
                                               "User earned Reward ad reward: 1", "1", "1", "1", "1",
                                               "Reward ad closed."}));
  EXPECT_TRUE(ads.GetIsReward());
  EXPECT_EQ(engine.TimeScale(), 1.0f);
  EXPECT_EQ(counts.earned, 1);
  EXPECT_EQ(counts.opening, 1);
  EXPECT_TRUE(counts.offMainThread);

  // The profile clears the flag; nothing raises it again until the next reward.
  ads.SetReward(false);
  EXPECT_TRUE(ads.GetRewardedAd()->IsLoading()) << "loading again after the reward";
  ASSERT_TRUE(Until([&] { return ads.GetRewardedAd()->IsLoaded(); }));
  EXPECT_FALSE(ads.GetIsReward());
}

TEST_F(AdsManagerTest, TheRewardAmountIsLoggedInPlainDecimalForm) {
  AdsManager* ads = nullptr;
  for (auto [amount, text] : {std::pair{2.5, "2.5"}, {0.1, "0.1"}, {250000.0, "250000"}, {1e21, "1000000000000000000000"}}) {
    SCOPED_TRACE(text);
    auto options = Options();
    options.RewardAmount = amount;
    lr::AdNetwork::Configure(options);
    if (!ads) ads = &Make();
    ASSERT_TRUE(Until([&] { return ads->GetRewardedAd()->IsLoaded(); }));
    log.Clear();
    ads->ShowRewardedAd();
    ASSERT_TRUE(Until([&] { return !lr::AdNetwork::IsShowingAd() && ads->GetIsReward(); }));
    EXPECT_EQ(Lines().at(4), std::string("User earned Reward ad reward: ") + text);
    ads->SetReward(false);
  }
}

TEST_F(AdsManagerTest, EveryInterstitialShowLeavesANewOneLoading) {
  lr::AdNetwork::Configure(Options());
  AdsManager& ads = Make();
  // Not ready: the line, no ad, and a replacement that loads from now on (the first would have been
  // ready half a second after the start).
  engine.RunFrames(1, kFrame);
  ads.ShowInterstitial();
  EXPECT_TRUE(log.Contains(lr::LogLevel::Info, "Interstitial is not ready yet"));
  EXPECT_FALSE(lr::AdNetwork::IsShowingAd());
  engine.RunFrames(1, kFrame);
  EXPECT_TRUE(ads.GetInterstitial()->IsLoading());

  // Ready: the ad covers the game and plays out, while its replacement loads.
  ASSERT_TRUE(Until([&] { return ads.GetInterstitial()->IsLoaded(); }));
  log.Clear();
  ads.ShowInterstitial();
  EXPECT_TRUE(lr::AdNetwork::IsShowingAd());
  EXPECT_FALSE(log.Contains(lr::LogLevel::Info, "Interstitial is not ready yet"));
  EXPECT_TRUE(ads.GetInterstitial()->IsLoading());
  EXPECT_FALSE(ads.GetInterstitial()->IsLoaded());

  // A rewarded ad asked for meanwhile fails to show, with the network's reason.
  ASSERT_TRUE(ads.GetRewardedAd()->IsLoaded());
  ads.ShowRewardedAd();
  engine.Frame(kFrame);
  EXPECT_TRUE(log.Contains(lr::LogLevel::Info, "Reward ad failed to show with error: An ad is already showing."));
  EXPECT_EQ(counts.failedToShow, 1);
  EXPECT_TRUE(Until([&] { return !lr::AdNetwork::IsShowingAd(); }, 8));
  EXPECT_TRUE(Until([&] { return ads.GetInterstitial()->IsLoaded(); }));
}

TEST_F(AdsManagerTest, AGoneManagerHearsNothingAndANewOneTakesTheInstanceOver) {
  lr::AdNetwork::Configure(Options());
  AdsManager& first = Make();
  AdsManager& second = Make();
  EXPECT_EQ(AdsManager::Instance(), &second);
  lr::Destroy(first.GetGameObject());
  lr::Destroy(second.GetGameObject());
  engine.Frame(kFrame);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  log.Clear();
  engine.RunFrames(8, kFrame);  // past the loads they had started
  EXPECT_TRUE(Lines().empty()) << Lines().front();
}

}  // namespace
