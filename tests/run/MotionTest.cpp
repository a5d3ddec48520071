// The player's figure in the real main scene: the percentage, the forward step, lane changes, jumps,
// slides and their cancels, as a player would see them (positions, flags, collider shape).
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "run/PlayerFollower.h"
#include "run/RunFixture.h"

namespace lr::test {
namespace {

using Direction = InputManager::Direction;

// Tests begin in the lobby and call StartRunning when they need motion. That leaves MovementSpeed
// at 0, so the figure takes actions without moving along the track unless the test tunes the
// speed.
class Motion : public RunFixture {
 protected:
  void SetUp() override { StartMain(false); }
  CapsuleCollider& collider() { return *figure().mainCollider; }
};

// The expected values are half the base-10 logarithm of the distance, never below 1: 1000 gives 3
// / 2 = 1.5, while 50 would give about 0.85 and is raised to 1.
TEST_F(Motion, PercentageGrowsWithTheLogarithmOfTheDistanceAndFreezesAtTheMaximum) {
  struct Case {
    float distance;
    float expected;
  };
  const std::vector<Case> cases = {{0.0f, 1.0f}, {50.0f, 1.0f}, {100.0f, 1.0f}, {1000.0f, 1.5f}, {10000.0f, 2.0f}};
  for (const Case& c : cases) {
    run().SetPassedDistance(c.distance);
    EXPECT_FLOAT_EQ(figure().GetCurrentPercentage(), c.expected) << "at distance " << c.distance;
  }
  // Below the maximum it follows the distance both ways; once a call reaches the maximum it stays.
  run().SetPassedDistance(1000000.0f);
  const float frozen = figure().GetCurrentPercentage();
  EXPECT_NEAR(frozen, 3.0f, 1e-5f);
  // Rounding may leave the frozen value a hair under 3, so this allows about 1e-6. The later
  // comparisons are exact, because a frozen value must not be computed again.
  EXPECT_GE(frozen, 3.0f - 1e-6f);
  run().SetPassedDistance(1e8f);
  EXPECT_EQ(figure().GetCurrentPercentage(), frozen);
  run().SetPassedDistance(0.0f);
  // With the distance back at 0 and the maximum raised, a fresh calculation would give 1. Getting
  // the old value shows that neither change lifts the freeze.
  Tune(SettingsKey::MovementMaxPercentage, 10.0f);
  EXPECT_EQ(figure().GetCurrentPercentage(), frozen);
}

// Reaching 2 is short of the maximum, so the value must still fall when the distance does.
TEST_F(Motion, PercentageBelowTheMaximumIsNotFrozen) {
  run().SetPassedDistance(10000.0f);
  EXPECT_FLOAT_EQ(figure().GetCurrentPercentage(), 2.0f);
  run().SetPassedDistance(1000.0f);
  EXPECT_FLOAT_EQ(figure().GetCurrentPercentage(), 1.5f);
}

TEST_F(Motion, RunningStepsForwardBySpeedTimesPercentageTimesFrameAndCountsTheDistance) {
  StartRunning();
  Tune(SettingsKey::MovementSpeed, 10.0f);
  struct Case {
    float distance;
    float percentage;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{1000.0f, 1.5f}}) {
    run().SetPassedDistance(c.distance);
    // Cleared in each case so that it holds this one step alone; otherwise the second case would
    // also contain the step of the first.
    run().distanceSinceLastTicket = 0.0f;
    const Vec3 before = FigurePosition();
    Frames(1);
    // The percentage comes from the distance before the step. At distance 1000 that is 10 * 1.5 /
    // 128 = 0.1171875 in one frame.
    const float step = 10.0f * c.percentage * kFrame;
    EXPECT_FLOAT_EQ(FigurePosition().z - before.z, step) << "at distance " << c.distance;
    EXPECT_EQ(FigurePosition().x, before.x);
    EXPECT_EQ(FigurePosition().y, before.y);
    EXPECT_FLOAT_EQ(run().PassedDistance(), c.distance + step);
    EXPECT_FLOAT_EQ(run().distanceSinceLastTicket, step);
  }
}

TEST_F(Motion, OutsideRunningTheFigureNeitherMovesNorTakesSwipes) {
  // A new state that should block the figure belongs in this list. The position is compared
  // exactly, so even a single step taken on a swipe would show.
  for (RunState state : {RunState::Lobby, RunState::Paused, RunState::Over, RunState::Verifying}) {
    run().SetState(state);
    const Vec3 before = FigurePosition();
    Swipe(Direction::Right);
    Swipe(Direction::Up);
    Frames(3);
    EXPECT_EQ(FigurePosition(), before) << "state " << static_cast<int>(state);
    EXPECT_FALSE(figure().IsTurning());
    EXPECT_FALSE(figure().IsJumping());
  }
}

// The cases build on each other: each starts in the lane where the one before ended, so their
// order matters. At percentage 1 a step is 14 / 128 = 0.109375, and 26 steps would reach 2.84375,
// past the lane at 2.75. The last step must therefore be cut to end exactly on the lane.
TEST_F(Motion, LaneChangesEndExactlyOneOffsetAwayAndDoNothingAtTheEdges) {
  StartRunning();
  struct Case {
    Direction swipe;
    float expectedX;
    int expectedLine;
    bool moves;
  };
  // From the middle: right, right again at the edge, left twice, left again at the other edge.
  const std::vector<Case> cases = {{Direction::Right, 2.75f, 1, true},  {Direction::Right, 2.75f, 1, false},
                                   {Direction::Left, 0.0f, 0, true},    {Direction::Left, -2.75f, -1, true},
                                   {Direction::Left, -2.75f, -1, false}, {Direction::Right, 0.0f, 0, true}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The follower's target has to change when the lane does and stay put when a swipe at the edge
    // is ignored, so it is read before the swipe.
    const float followerX = PlayerFollower::Instance()->NextX();
    Swipe(c.swipe);
    EXPECT_EQ(figure().IsTurning(), c.moves) << "case " << i;
    EXPECT_TRUE(RunUntil([&] { return !figure().IsTurning(); }, 200));
    EXPECT_EQ(FigurePosition().x, c.expectedX) << "case " << i;
    EXPECT_EQ(figure().CurrentLine(), c.expectedLine) << "case " << i;
    EXPECT_FALSE(figure().IsTurningLeft());
    EXPECT_FALSE(figure().IsTurningRight());
    EXPECT_EQ(PlayerFollower::Instance()->NextX() != followerX, c.moves) << "case " << i;
  }
}

TEST_F(Motion, TheFirstStepOfAnActionIsTakenInTheFrameOfTheSwipe) {
  StartRunning();
  const Vec3 start = FigurePosition();
  Swipe(Direction::Right);
  EXPECT_TRUE(figure().IsTurning());
  EXPECT_TRUE(figure().IsTurningRight());
  EXPECT_FLOAT_EQ(FigurePosition().x, start.x + 14.0f * kFrame);
  // The jump has to wait for the end of the lane change, since a swipe up during one is ignored.
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  Swipe(Direction::Up);
  EXPECT_TRUE(figure().IsJumping());
  EXPECT_FLOAT_EQ(FigurePosition().y, start.y + 10.0f * kFrame);
  EXPECT_EQ(collider().Height(), 2.0f);
}

TEST_F(Motion, AJumpLandsExactlyWhereItStartedWithTheRunningCollider) {
  StartRunning();
  // The larger distance gives percentage 1.5 and so other step sizes. The landing must be exact
  // for both, or small errors would add up over many jumps.
  for (float distance : {0.0f, 1000.0f}) {
    run().SetPassedDistance(distance);
    const float startY = FigurePosition().y;
    Swipe(Direction::Up);
    ASSERT_TRUE(figure().IsJumping());
    float peak = startY;
    // The condition is checked before each frame, so it also samples the height once per frame and
    // catches the peak.
    ASSERT_TRUE(RunUntil(
        [&] {
          peak = std::max(peak, FigurePosition().y);
          return !figure().IsJumping();
        },
        400));
    EXPECT_EQ(FigurePosition().y, startY) << "at distance " << distance;
    EXPECT_GE(peak, startY + 2.8f);
    EXPECT_EQ(collider().Center(), Vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(collider().Direction(), CapsuleCollider::AxisY);
    EXPECT_EQ(collider().Radius(), 0.5f);
    EXPECT_EQ(collider().Height(), 3.0f);
    EXPECT_EQ(figure().animatorValue, 0.0f);
  }
}

TEST_F(Motion, AHigherPercentageMakesJumpsAndLaneChangesFasterAndSlidesShorter) {
  StartRunning();
  // Counts the frames of one action. It starts at 1 because the action's first step already ran in
  // the release frame inside Swipe, and stops at 1000 so that an action that never ends can't hang
  // the test.
  auto framesOf = [&](Direction swipe, auto busy) {
    Swipe(swipe);
    int frames = 1;
    while (busy() && frames < 1000) {
      Frames(1);
      ++frames;
    }
    return frames;
  };
  auto jumping = [&] { return figure().IsJumping(); };
  auto sliding = [&] { return figure().IsSliding(); };
  auto turning = [&] { return figure().IsTurning(); };
  // Each call waits for its action to end before the next begins. The lane change goes right from
  // the middle here and left back to it below, so both cover one full offset and neither meets an
  // edge.
  const int jump1 = framesOf(Direction::Up, jumping), slide1 = framesOf(Direction::Down, sliding),
            turn1 = framesOf(Direction::Right, turning);
  // This gives percentage 2. The movement speed is 0, so the distance stays at this value through
  // all three actions.
  run().SetPassedDistance(10000.0f);
  const int jump2 = framesOf(Direction::Up, jumping), slide2 = framesOf(Direction::Down, sliding),
            turn2 = framesOf(Direction::Left, turning);
  EXPECT_LT(jump2, jump1);
  EXPECT_LT(slide2, slide1);
  EXPECT_LT(turn2, turn1);
  // A slide lasts SlidTime over the percentage: 0.75 s, then 0.375 s.
  EXPECT_NEAR(slide1 * kFrame, 0.75f, 2 * kFrame);
  EXPECT_NEAR(slide2 * kFrame, 0.375f, 2 * kFrame);
}

TEST_F(Motion, ALaneChangeDuringAJumpKeepsTheJumpsHeightAndPlaysNoLean) {
  StartRunning();
  Animator& animator = *figure().modelAnimator;
  Swipe(Direction::Up);
  Frames(4);
  const std::string stateBefore = animator.CurrentStateName();
  Swipe(Direction::Right);
  ASSERT_TRUE(figure().IsTurning());
  ASSERT_TRUE(figure().IsJumping());
  EXPECT_NE(animator.CurrentStateName(), "Right");
  // One jump step ran in the first swipe, four in the frames after it and two more in the second
  // swipe. The bound is the height after five steps, 1.390625, so it fails if the lane change
  // resets or halts the rise.
  EXPECT_GT(FigurePosition().y, 1.0f + 5 * 10.0f * kFrame);
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  EXPECT_EQ(FigurePosition().x, 2.75f);
  EXPECT_TRUE(figure().IsJumping());
  ASSERT_TRUE(RunUntil([&] { return !figure().IsJumping(); }));
  EXPECT_EQ(FigurePosition().y, 1.0f);
  // Without a jump the lean is played.
  Swipe(Direction::Left);
  EXPECT_EQ(animator.CurrentStateName(), "Left");
}

TEST_F(Motion, NoJumpOrSlideStartsDuringALaneChangeAndNothingStartsInAStepJumpingZone) {
  StartRunning();
  Swipe(Direction::Right);
  // The lane change needs 26 steps and has only just begun, so this swipe falls well inside it.
  Swipe(Direction::Up);
  EXPECT_FALSE(figure().IsJumping());
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  figure().isStepJumping = true;
  // The figure stands in the right lane by now, where a swipe to the right would do nothing
  // anyway. Only a swipe to the left shows that the zone is what blocks the lane change.
  for (Direction d : {Direction::Up, Direction::Down, Direction::Left}) {
    Swipe(d);
    EXPECT_FALSE(figure().IsJumping());
    EXPECT_FALSE(figure().IsSliding());
    EXPECT_FALSE(figure().IsTurning());
  }
  figure().ControlAnimation();
  EXPECT_TRUE(figure().modelAnimator->GetBool("ToStepJumping"));
}

// Slides at percentage 1 with SlidTime 0.625 s: 40 percent is 0.25 s, exactly 32 frames of 1/128 s.
TEST_F(Motion, ASwipeUpTurnsASlideIntoAJumpFromFortyPercentOn) {
  StartRunning();
  // With a slide of 0.75 s forty percent would be 38.4 frames, and no frame would fall on the
  // limit itself.
  Tune(SettingsKey::SlidTime, 0.625f);
  struct Case {
    int framesIntoSlide;  // the swipe comes in the frame whose stretch has run this many frames of the slide
    bool jumps;
  };
  for (const Case c : {Case{31, false}, Case{32, true}, Case{60, true}}) {
    Swipe(Direction::Down);
    ASSERT_TRUE(figure().IsSliding());
    EXPECT_EQ(collider().Direction(), CapsuleCollider::AxisZ);
    EXPECT_EQ(collider().Radius(), 0.4f);
    EXPECT_EQ(collider().Height(), 3.5f);
    EXPECT_EQ(collider().Center(), figure().slidingColliderPoint->GetTransform().LocalPosition());
    // The slide's first stretch ran in the swipe frame; the up swipe's press and release take two more.
    Frames(c.framesIntoSlide - 3);
    // For the case of 31 the frames add up as 1 + 28 + 2, which is one short of 0.25 s, so the
    // slide goes on. At 32 the limit is met exactly and already counts.
    Swipe(Direction::Up);
    EXPECT_EQ(figure().IsJumping(), c.jumps) << c.framesIntoSlide << " frames in";
    EXPECT_EQ(figure().IsSliding(), !c.jumps) << c.framesIntoSlide << " frames in";
    if (c.jumps) {
      // The slide that was cut short must not put the running shape back over the jump's: the
      // height has to be 2 here, and 3 only after landing.
      EXPECT_EQ(collider().Center(), figure().jumpingColliderPoint->GetTransform().LocalPosition());
      EXPECT_EQ(collider().Direction(), CapsuleCollider::AxisY);
      EXPECT_EQ(collider().Radius(), 0.5f);
      EXPECT_EQ(collider().Height(), 2.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return !figure().IsJumping() && !figure().IsSliding(); }));
    EXPECT_EQ(FigurePosition().y, 1.0f);
    EXPECT_EQ(collider().Height(), 3.0f);
  }
}

// Jumps at percentage 1 with JumpHeight 2.5: 32 steps of 10/128 reach the peak exactly.
TEST_F(Motion, ASwipeDownTurnsAJumpIntoASlideFromThePeakOn) {
  StartRunning();
  Tune(SettingsKey::JumpHeight, 2.5f);
  struct Case {
    int framesIntoJump;
    bool slides;
  };
  // The cases are one step before the peak, the peak itself and eight steps into the descent. The
  // subtracted 3 stands for the first step in the up swipe and the two frames of the down swipe.
  for (const Case c : {Case{31, false}, Case{32, true}, Case{40, true}}) {
    Swipe(Direction::Up);
    ASSERT_TRUE(figure().IsJumping());
    Frames(c.framesIntoJump - 3);
    Swipe(Direction::Down);
    EXPECT_EQ(figure().IsSliding(), c.slides) << c.framesIntoJump << " frames in";
    EXPECT_EQ(figure().IsJumping(), !c.slides) << c.framesIntoJump << " frames in";
    if (c.slides) {
      // The slide does not wait for the fall: the figure is on the ground in the frame of the
      // swipe.
      EXPECT_EQ(FigurePosition().y, 1.0f);
      EXPECT_EQ(collider().Direction(), CapsuleCollider::AxisZ);
    } else {
      // After 31 steps the refused swipe leaves the figure at 1 + 31 * 10 / 128 = 3.421875, still
      // rising.
      EXPECT_GT(FigurePosition().y, 3.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return !figure().IsJumping() && !figure().IsSliding(); }));
    EXPECT_EQ(FigurePosition().y, 1.0f);
  }
}

// Records, in a per-frame step that runs after the figure's, what the figure's flags were.
class FlagProbe : public Component {
 public:
  // Has to stay later than the figure's own order. Run before it, the probe would record the flags
  // as the previous frame left them.
  int ExecutionOrder() const override { return 50; }
  void OnUpdate() override {
    const Player* p = Player::Instance();
    // Without a player false is recorded instead of nothing, so the three lists keep one entry per
    // frame and stay aligned.
    jumping.push_back(p && p->IsJumping());
    turning.push_back(p && p->IsTurning());
    sliding.push_back(p && p->IsSliding());
  }
  std::vector<bool> jumping, turning, sliding;
};

TEST_F(Motion, ARoutinesFlagsAreSetForTheRestOfTheStepThatStartedIt) {
  StartRunning();
  FlagProbe* probe = nullptr;
  engine.Construct([&] { probe = &GameObject::Create("Probe").AddComponent<FlagProbe>(); });
  struct Case {
    Direction swipe;
    const std::vector<bool> FlagProbe::*flags;
  };
  for (const Case c : {Case{Direction::Up, &FlagProbe::jumping}, Case{Direction::Down, &FlagProbe::sliding},
                       Case{Direction::Right, &FlagProbe::turning}}) {
    ASSERT_TRUE(RunUntil([&] { return !figure().IsJumping() && !figure().IsSliding() && !figure().IsTurning(); }));
    Swipe(c.swipe);
    // The last two entries belong to the press frame and the release frame of the swipe. The flag
    // must be clear in the first and set in the second, the frame in which the action starts.
    const std::vector<bool>& seen = probe->*c.flags;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen[seen.size() - 2]);
    EXPECT_TRUE(seen.back());
  }
}

TEST_F(Motion, AHitStopsALaneChangeAndAJumpWhereTheyAreButASlideRunsToItsEnd) {
  StartRunning();
  // A lane change may start during a jump (not the other way round).
  Swipe(Direction::Up);
  Frames(3);
  Swipe(Direction::Right);
  Frames(3);
  ASSERT_TRUE(figure().IsTurning());
  ASSERT_TRUE(figure().IsJumping());
  figure().ActivateRagdoll();
  run().SetState(RunState::Over);
  Frames(1);
  // Taken one frame after the hit, as the reference for a whole second in which nothing may move.
  const Vec3 stopped = FigurePosition();
  Frames(kFramesPerSecond);
  EXPECT_EQ(FigurePosition(), stopped);
  // The actions are halted, not finished, so their flags stay set. The line is still 0 because it
  // changes only when a lane change arrives.
  EXPECT_TRUE(figure().IsTurning());
  EXPECT_TRUE(figure().IsTurningRight());
  EXPECT_TRUE(figure().IsJumping());
  EXPECT_EQ(figure().CurrentLine(), 0);
  EXPECT_GT(stopped.x, 0.0f);
  EXPECT_LT(stopped.x, 2.75f);
  EXPECT_GT(stopped.y, 1.0f);
}

TEST_F(Motion, ASlideStartedBeforeAHitRunsToItsEnd) {
  StartRunning();
  Swipe(Direction::Down);
  figure().ActivateRagdoll();
  run().SetState(RunState::Over);
  ASSERT_TRUE(RunUntil([&] { return !figure().IsSliding(); }, 2 * kFramesPerSecond));
  // The slide's end is what restores the running collider and the animator value, so it must still
  // be reached after the hit.
  EXPECT_EQ(collider().Height(), 3.0f);
  EXPECT_EQ(figure().animatorValue, 0.0f);
}

TEST_F(Motion, ANewTrackOffsetAppliesToTheNextLaneChangeNotToOneUnderWay) {
  StartRunning();
  Swipe(Direction::Right);
  Tune(SettingsKey::TrackOffset, 2.0f);
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  EXPECT_EQ(FigurePosition().x, 2.75f);
  Swipe(Direction::Left);
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  // The new offset is applied from where the figure stands: 2.75 - 2 = 0.75. The figure does not
  // return to the middle at 0, since lanes are not fixed positions.
  EXPECT_EQ(FigurePosition().x, 0.75f);
}

TEST_F(Motion, AnimatorParametersFollowTheFigure) {
  StartRunning();
  Animator& animator = *figure().modelAnimator;
  run().SetPassedDistance(1000.0f);
  Swipe(Direction::Right);
  // The parameters are set before the step's new action starts: the next frame shows the turn.
  Frames(1);
  EXPECT_FLOAT_EQ(animator.GetFloat("Percentage"), 1.5f);
  // Turning without a jump: neither turn bool says "back to running".
  EXPECT_FALSE(animator.GetBool("TurnLeftToRun"));
  EXPECT_FALSE(animator.GetBool("TurnRightToRun"));
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
  Frames(1);
  EXPECT_TRUE(animator.GetBool("TurnLeftToRun"));
  EXPECT_TRUE(animator.GetBool("TurnRightToRun"));
  Swipe(Direction::Down);
  // At percentage 1.5 the slide lasts 0.75 / 1.5 = 0.5 s, or 64 frames, so the figure is still
  // sliding when the value is read.
  Frames(20);
  EXPECT_LT(animator.GetFloat("Move"), -0.3f);
}

}  // namespace
}  // namespace lr::test
