// The step-jumping zone: the gauge starts in the middle of its band when the runner enters, rises by a
// fixed amount per tap, sinks with time, ends the run only beyond the band's edges, stands still while the
// game is paused; the HUD gauge shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "track/StepJumpingObstacle.h"
#include "track/StepJumpingPanel.h"
#include "track/TrackStage.h"
#include "ui/UI_Manager.h"

namespace lr::test {
namespace {

long SoftImpacts() {
  const auto& all = Device::Haptics();
  return std::count(all.begin(), all.end(), HapticKind::SoftImpact);
}

long Failures() {
  const auto& all = Device::Haptics();
  return std::count(all.begin(), all.end(), HapticKind::Failure);
}

class StepJumping : public TrackStage {
 public:
  void SetUp() override {
    StartMain();
    ClearTrack();
    // The runner stands still inside the zone while the run is on.
    Tune(SettingsKey::MovementSpeed, 0);
    run().SetState(RunState::Running);
  }

  // A zone (14 long) around the standing runner; its block's ground well below, away from the ragdoll.
  StepJumpingObstacle& Enter() {
    const float z = player().GetTransform().Position().z;
    block = &Place("StepJumping", {0, -20, z - 19.0f});
    GameObject& area = Under(block->GetGameObject(), "StepJumpingZone");
    area.GetTransform().SetPosition({0, 0, z - 7.0f});
    zone = area.GetComponent<StepJumpingObstacle>();
    EXPECT_TRUE(RunUntil([&] { return zone->isPlayerInside; }, 8));
    return *zone;
  }

  // One frame, with a tap (press) in it when asked.
  void Step(bool tap) {
    // Below the message box: a tap there reaches the gauge, never a message's button.
    if (tap) host->Pointer().Press({540, 300}).Release(1);
    Frames(1);
  }

  StepJumpingPanel* Panel() const { return UI_Manager::Instance() ? UI_Manager::Instance()->StepJumping() : nullptr; }

  TrackBlock* block = nullptr;
  StepJumpingObstacle* zone = nullptr;
};

TEST_F(StepJumping, EnteringStartsTheGaugeInTheMiddleAndLeavingHidesIt) {
  StepJumpingObstacle& gauge = Enter();
  EXPECT_TRUE(player().isStepJumping);
  EXPECT_NEAR(gauge.CurrentValue(), 0.5f, 0.5f * kFrame + 1e-5f);
  StepJumpingPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetGameObject().ActiveSelf());
  Frames(1);
  EXPECT_FLOAT_EQ(panel->stepJumpingFillImage->FillAmount(), gauge.CurrentValue());
  EXPECT_EQ(panel->stepJumpingFillImage->Colour(), panel->stepJumpingGradient.Evaluate(gauge.CurrentValue()));
  gauge.GetTransform().SetPosition({0, 0, 500});
  Frames(4);
  EXPECT_FALSE(gauge.isPlayerInside);
  EXPECT_FALSE(player().isStepJumping);
  EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
  EXPECT_EQ(run().State(), RunState::Running);
}

struct RateCase {
  std::string Name;
  int tapEvery;  // frames between taps; 0: no taps
  int frames;
  bool over;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.Name; }

class StepJumpingRate : public StepJumping, public ::testing::WithParamInterface<RateCase> {};

// With the untuned band 0.3 to 0.7, 0.075 per tap and 0.5 per second, a tap every 0.15 s holds the gauge
// (19 frames of 1/128 s is 0.148 s); faster climbs out of the band, slower sinks out of it.
TEST_P(StepJumpingRate, TappingRateDecides) {
  const RateCase& c = GetParam();
  StepJumpingObstacle& gauge = Enter();
  const long hapticsBefore = SoftImpacts();
  int taps = 0;
  float lowest = 1, highest = 0;
  int overAt = -1;
  for (int f = 1; f <= c.frames && overAt < 0; ++f) {
    const bool tap = c.tapEvery > 0 && f % c.tapEvery == 0;
    taps += tap;
    Step(tap);
    lowest = std::min(lowest, gauge.CurrentValue());
    highest = std::max(highest, gauge.CurrentValue());
    if (run().State() == RunState::Over) overAt = f;
  }
  EXPECT_EQ(overAt >= 0, c.over) << "lowest " << lowest << ", highest " << highest;
  EXPECT_EQ(SoftImpacts() - hapticsBefore, taps) << "one soft impact per counted tap";
  if (!c.over) {
    EXPECT_GE(lowest, 0.3f);
    EXPECT_LE(highest, 0.7f);
  }
  if (c.Name == "NoTaps") {
    // 0.5 - 0.5 t falls below 0.3 after 0.4 s: on the 52nd frame of 1/128 s.
    EXPECT_NEAR(overAt, 52, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StepJumpingRate,
                         ::testing::Values(RateCase{"NoTaps", 0, 128, true}, RateCase{"Steady", 19, 3 * 128, false},
                                           RateCase{"TooFast", 15, 4 * 128, true},
                                           RateCase{"TooSlow", 24, 4 * 128, true}),
                         [](const auto& c) { return c.param.Name; });

TEST_F(StepJumping, BandEdgesThemselvesAreAllowed) {
  // Steps of exactly 0.125: two taps reach the upper edge, a third passes it.
  Tune(SettingsKey::StepJumpingMin, 0.25f);
  Tune(SettingsKey::StepJumpingMax, 0.75f);
  Tune(SettingsKey::StepJumpingIcrementDelta, 0.125f);
  Tune(SettingsKey::StepJumpingDecrementDelta, 0.0f);
  StepJumpingObstacle& gauge = Enter();
  EXPECT_EQ(gauge.CurrentValue(), 0.5f);
  for (float expected : {0.625f, 0.75f}) {
    Step(true);
    Step(false);
    EXPECT_EQ(gauge.CurrentValue(), expected);
    EXPECT_EQ(run().State(), RunState::Running);
  }
  Step(true);
  EXPECT_EQ(run().State(), RunState::Over);

  // Sinking by exactly 0.125 a frame: on the lower edge the run goes on, below it it ends.
  Tune(SettingsKey::StepJumpingIcrementDelta, 0.0f);
  Tune(SettingsKey::StepJumpingDecrementDelta, 16.0f);
  gauge.GetTransform().SetPosition({0, 0, 900});
  Frames(4);
  run().SetState(RunState::Running);
  player().DeactivateRagdoll();
  StepJumpingObstacle& sinking = Enter();
  // The frame of the entry already took its step down.
  std::vector<float> seen{sinking.CurrentValue()};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run().State(), RunState::Running) << sinking.CurrentValue();
    host->Frame();
    seen.push_back(sinking.CurrentValue());
  }
  EXPECT_EQ(seen, (std::vector<float>{0.375f, 0.25f, 0.125f}));
  EXPECT_EQ(run().State(), RunState::Over);
}

TEST_F(StepJumping, PausedGaugeStandsStill) {
  StepJumpingObstacle& gauge = Enter();
  Frames(10);
  run().SetState(RunState::Paused);
  const float held = gauge.CurrentValue();
  const long haptics = SoftImpacts();
  for (int i = 0; i < 200; ++i) Step(i % 10 == 0);
  EXPECT_EQ(gauge.CurrentValue(), held);
  EXPECT_EQ(SoftImpacts(), haptics) << "taps while paused count for nothing";
  run().SetState(RunState::Running);
  Step(false);
  EXPECT_NEAR(gauge.CurrentValue(), held - 0.5f * kFrame, 1e-5f);
}

TEST_F(StepJumping, LeavingTheBandEndsTheRunOnceAndThrowsTheRunnerForward) {
  StepJumpingObstacle& gauge = Enter();
  const long failures = Failures();
  const Vec3 push = PushAfterHit();
  EXPECT_LT(gauge.CurrentValue(), 0.3f);
  EXPECT_TRUE(player().IsRagdollActivated());
  EXPECT_NEAR(push.x, 0.0f, 0.03f);
  EXPECT_NEAR(push.y, 0.0f, 0.03f);
  EXPECT_NEAR(push.z, 1.0f, 0.03f);
  for (int i = 0; i < 128; ++i) Step(i % 4 == 0);
  EXPECT_EQ(Failures() - failures, 1) << "the run ends once";
  EXPECT_EQ(run().State(), RunState::Over);
}

}  // namespace
}  // namespace lr::test
