// The reward path end to end: the rewarded ad asked for several times, shown once while the game is
// paused, and the profile turning the one reward into exactly one unit of energy on its physics step.
#include <gtest/gtest.h>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "session/ConnectionManager.h"
#include "session/GameManager.h"
#include "services/AdsManager.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 0.25f;

TEST(RewardPath, OneRewardGivesOneUnitHoweverOftenTheAdWasAskedFor) {
  lr::test::TempDir dir;
  lr::Device::Install({dir.Path()});
  // Nothing answers here: the profile's own start-up login fails at once and leaves the profile alone.
  lr::ConnectionManager::ServerUrl = "https://127.0.0.1:9";
  lr::AdsOptions options;
  options.LoadDelaySeconds = 0.5;
  options.AdSeconds = 1;
  options.CloseBySelf = true;
  lr::AdNetwork::Configure(options);
  lr::Engine engine;
  lr::LogCapture log;
  AdsManager* ads = nullptr;
  GameManager* game = nullptr;
  engine.Construct([&] {
    ads = &lr::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    game = &lr::GameObject::Create("GameManager").AddComponent<GameManager>();
  });
  engine.Frame(kFrame);
  game->SetPlayerEnergy(0);

  for (int i = 0; i < 3; ++i) ads->ShowRewardedAd();  // nothing loaded yet: shows nothing
  ASSERT_TRUE(engine.RunUntil([&] { return ads->GetRewardedAd()->IsLoaded(); }, kFrame, 20));
  EXPECT_EQ(game->PlayerEnergy(), 0);

  engine.SetTimeScale(0);  // paused: no physics steps until the reward sets the time scale back
  ads->ShowRewardedAd();
  ASSERT_TRUE(engine.RunUntil([&] { return log.Contains(lr::LogLevel::Info, "Reward ad closed."); }, kFrame, 20));
  engine.RunFrames(8, kFrame);
  EXPECT_EQ(game->PlayerEnergy(), 1);
  EXPECT_FALSE(ads->GetIsReward()) << "the profile cleared the flag";
  int rewardLines = 0;
  for (const auto& e : log.Entries()) rewardLines += e.Text == "1";
  EXPECT_EQ(rewardLines, 4) << "the handler ran once per request, the profile counted once";
}

}  // namespace
