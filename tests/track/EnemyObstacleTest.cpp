// The opponent runner: its wait, sign, run and action by the distance to the player along the track; the
// push its contact gives; its return to its place when its block goes back to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/CapsuleCollider.h"
#include "run/Ragdoll.h"
#include "run/Settings.h"
#include "track/Draws.h"
#include "track/EnemyObstacle.h"
#include "track/TrackStage.h"

namespace lr::test {
namespace {

class Opponent : public TrackStage {
 public:
  void SetUp() override {
    StartMain();
    ClearTrack();
  }

  // The opponent block, placed so that its runner stands at `at`; the player stays at (x, 1, 0).
  EnemyObstacle& PlaceOpponent(Vec3 at, TrackBlock** blockOut = nullptr) {
    // Well below the runner, so no ground is near the runner's ragdoll.
    TrackBlock& block = Place("OpponentRun", {at.x, -20.0f, at.z - 36.0f});
    if (blockOut) *blockOut = &block;
    EnemyObstacle& enemy = *Under(block.GetGameObject(), "EnemyObstacle").GetComponent<EnemyObstacle>();
    enemy.GetTransform().SetPosition(at);
    return enemy;
  }

  float Distance(const EnemyObstacle& enemy) const {
    return std::abs(enemy.GetTransform().Position().z - player().GetTransform().Position().z);
  }
};

class OpponentSequence : public Opponent, public ::testing::WithParamInterface<int> {};

TEST_P(OpponentSequence, WaitsAnnouncesRunsAndActs) {
  const int action = GetParam();
  MovePlayer({2.75f, 1, 0});  // a lane beside the opponent's: it passes without contact
  EnemyObstacle& enemy = PlaceOpponent({0, 1, 1000});
  const double placed = engine.GameTime();
  Frames(1);
  enemy.randomNumber = action;
  GameObject& shown = action == 0 ? *enemy.jumpingIndicator : *enemy.slidingIndicator;
  GameObject& other = action == 0 ? *enemy.slidingIndicator : *enemy.jumpingIndicator;

  // Within the first two seconds nothing happens, however near the player is.
  MovePlayer({2.75f, 1, 990});
  ASSERT_TRUE(RunUntil([&] { return engine.GameTime() - placed >= 1.95; }));
  EXPECT_FALSE(enemy.started);
  EXPECT_FALSE(shown.ActiveSelf());
  MovePlayer({2.75f, 1, 1000 - 30});
  Frames(20);
  EXPECT_FALSE(enemy.started) << "30 is beyond the starting distance";
  EXPECT_EQ(enemy.GetTransform().Position().z, 1000.0f);

  MovePlayer({2.75f, 1, 1000 - 27});
  Frames(2);
  EXPECT_TRUE(enemy.started);
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(other.ActiveSelf());
  const float z0 = enemy.GetTransform().Position().z;
  const Transform& model = enemy.ModelRagdoll()->GetTransform();
  const float modelGround = model.Position().y;
  Frames(32);  // a quarter of a second at the untuned speed of 10
  EXPECT_NEAR(z0 - enemy.GetTransform().Position().z, 2.5f, 0.1f);

  ASSERT_TRUE(RunUntil([&] { return enemy.IsJumping() || enemy.IsSliding(); }, 400));
  EXPECT_LE(Distance(enemy), 8.0f + 0.2f);
  EXPECT_GT(Distance(enemy), 8.0f - 0.5f);
  EXPECT_FALSE(shown.ActiveSelf());
  EXPECT_FALSE(other.ActiveSelf());
  const CapsuleCollider& collider = *enemy.mainCollider;
  if (action == 0) {
    EXPECT_TRUE(enemy.IsJumping());
    EXPECT_EQ(collider.Center(), enemy.jumpingColliderPoint->GetTransform().LocalPosition());
    EXPECT_EQ(collider.Radius(), 0.5f);
    EXPECT_EQ(collider.Height(), 3.0f);
    float peak = 0;
    float modelPeak = modelGround;
    float modelPeakAtTop = 0;  // the model's rise on the frame the jump's own height is highest
    ASSERT_TRUE(RunUntil(
        [&] {
          if (enemy.animatorValue > peak) {
            peak = enemy.animatorValue;
            modelPeakAtTop = model.Position().y - modelGround;
          }
          modelPeak = std::max(modelPeak, model.Position().y);
          return !enemy.IsJumping();
        },
        200));
    // The height reached as a share of the jump height: up to the top, and just below 0 after the landing.
    EXPECT_GE(peak, 0.95f);
    EXPECT_LT(enemy.animatorValue, 0.0f);
    EXPECT_GT(enemy.animatorValue, -0.1f);
    // What is seen: the model itself rises by the jump height and lands where it ran.
    const float height = Settings::Instance()->GetFloatValue(SettingsKey::JumpHeight);
    ASSERT_GT(height, 1.0f);
    EXPECT_NEAR(modelPeakAtTop, height * peak, 0.05f);
    EXPECT_NEAR(modelPeak - modelGround, height * peak, 0.05f);
    Frames(1);
    EXPECT_NEAR(model.Position().y, modelGround, 1e-4f);
  } else {
    EXPECT_TRUE(enemy.IsSliding());
    EXPECT_EQ(collider.Center(), enemy.slidingColliderPoint->GetTransform().LocalPosition());
    EXPECT_EQ(collider.Radius(), 0.4f);
    EXPECT_EQ(collider.Height(), 0.4f);
    const double from = engine.GameTime();
    ASSERT_TRUE(RunUntil([&] { return !enemy.IsSliding(); }, 200));
    EXPECT_NEAR(engine.GameTime() - from, 0.75, 0.02);
  }
  EXPECT_EQ(collider.Center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(collider.Radius(), 0.5f);
  EXPECT_EQ(collider.Height(), 3.0f);
  EXPECT_EQ(collider.Direction(), CapsuleCollider::AxisY);
  // It keeps running after its action, past the player.
  const float z1 = enemy.GetTransform().Position().z;
  Frames(64);
  EXPECT_LT(enemy.GetTransform().Position().z, z1 - 4.5f);
  EXPECT_EQ(run().State(), RunState::Lobby);
}

INSTANTIATE_TEST_SUITE_P(Actions, OpponentSequence, ::testing::Values(0, 1),
                         [](const auto& c) { return c.param == 0 ? std::string("Jump") : std::string("Slide"); });

TEST_F(Opponent, PlayerAlreadyNearWhenTheWaitEnds) {
  // Within the starting distance: the sign on the frame the wait ends, the first step on the next.
  MovePlayer({2.75f, 1, 0});
  EnemyObstacle& near = PlaceOpponent({0, 1, 20});
  const double placed = engine.GameTime();
  ASSERT_TRUE(RunUntil([&] { return near.jumpingIndicator->ActiveSelf() || near.slidingIndicator->ActiveSelf(); }));
  EXPECT_NEAR(engine.GameTime() - placed, 2.0, 1.5 * kFrame);
  EXPECT_TRUE(near.started);
  EXPECT_EQ(near.GetTransform().Position().z, 20.0f);
  Frames(1);
  EXPECT_LT(near.GetTransform().Position().z, 20.0f);
}

TEST_F(Opponent, PlayerAlreadyWithinLaunchingDistanceWhenTheWaitEnds) {
  MovePlayer({2.75f, 1, 0});
  EnemyObstacle& close = PlaceOpponent({0, 1, 5});
  const double placed = engine.GameTime();
  ASSERT_TRUE(RunUntil([&] { return close.IsJumping() || close.IsSliding(); }));
  // The sign went up and down in the same frame, and the action began in it.
  EXPECT_NEAR(engine.GameTime() - placed, 2.0, 1.5 * kFrame);
  EXPECT_FALSE(close.jumpingIndicator->ActiveSelf());
  EXPECT_FALSE(close.slidingIndicator->ActiveSelf());
  EXPECT_TRUE(close.started);
  EXPECT_EQ(close.IsJumping(), close.randomNumber == 0);
}

struct PushCase {
  std::string Name;
  int action;  // -1: contact before the opponent acts
  int side, vertical;
  Vec3 direction;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.Name; }

class OpponentContact : public Opponent, public ::testing::WithParamInterface<PushCase> {};

TEST_P(OpponentContact, ThrowsTheRunnerByWhatTheOpponentDoes) {
  const PushCase& c = GetParam();
  MovePlayer({0, 1, 0});
  EnemyObstacle& enemy = PlaceOpponent({2.75f, 1, c.action < 0 ? 20.0f : 5.0f});
  Frames(40);
  if (c.action >= 0) {
    enemy.randomNumber = c.action;
    ASSERT_TRUE(RunUntil([&] { return enemy.IsJumping() || enemy.IsSliding(); }));
  }
  enemy.SetRandom(Random(SeedWhere([&](Random& r) { return r.Range(0, 2) == c.side && r.Range(0, 2) == c.vertical; })));
  // Into the player's lane: it meets the player while it jumps or slides, or at once while it stands.
  Vec3 p = enemy.GetTransform().Position();
  enemy.GetTransform().SetPosition({0, p.y, c.action < 0 ? 0.3f : p.z});
  const Vec3 push = PushAfterHit(100);
  EXPECT_EQ(run().State(), RunState::Over);
  EXPECT_TRUE(player().IsRagdollActivated());
  if (c.action == 0) {
    EXPECT_TRUE(enemy.IsJumping());
  } else if (c.action == 1) {
    EXPECT_TRUE(enemy.IsSliding());
  }
  const Vec3 expected = glm::normalize(c.direction);
  EXPECT_NEAR(push.x, expected.x, 0.03f);
  EXPECT_NEAR(push.y, expected.y, 0.03f);
  EXPECT_NEAR(push.z, expected.z, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpponentContact,
    ::testing::Values(PushCase{"SlidingLeft", 1, 0, 0, {-1, 0, 0}}, PushCase{"SlidingRight", 1, 1, 1, {1, 0, 0}},
                      PushCase{"JumpingLeftUp", 0, 0, 0, {-1, 1, 0}}, PushCase{"JumpingRightDown", 0, 1, 1, {1, -1, 0}},
                      PushCase{"StandingLeft", -1, 0, 1, {-1, 0, -1}}, PushCase{"StandingRight", -1, 1, 0, {1, 0, -1}}),
    [](const auto& c) { return c.param.Name; });

// Returned mid-action, jumping or sliding: it comes back as it stood, with the running collider.
class OpponentReturn : public Opponent, public ::testing::WithParamInterface<int> {};

TEST_P(OpponentReturn, ReturnsToItsPlaceWhenItsBlockComesBack) {
  const int action = GetParam();
  MovePlayer({2.75f, 1, 0});
  TrackBlock* block = nullptr;
  EnemyObstacle& enemy = PlaceOpponent({0, 1, 5}, &block);
  const Vec3 home = enemy.oldLocalPosition;
  const Vec3 modelHome = enemy.ModelRagdoll()->GetTransform().LocalPosition();
  Frames(1);
  enemy.randomNumber = action;
  ASSERT_TRUE(RunUntil([&] { return action == 0 ? enemy.IsJumping() : enemy.IsSliding(); }));
  Frames(20);
  if (action == 0) {
    ASSERT_GT(enemy.animatorValue, 0.3f) << "in the air";
  } else {
    ASSERT_LT(enemy.animatorValue, -0.3f) << "down";
  }
  enemy.ActivateRagdoll();
  Return(*block);
  EXPECT_EQ(enemy.GetTransform().LocalPosition(), home);
  EXPECT_FALSE(enemy.started);
  EXPECT_FALSE(enemy.IsJumping());
  EXPECT_FALSE(enemy.IsSliding());
  EXPECT_FALSE(enemy.IsRagdollActivated());
  EXPECT_TRUE(enemy.mainCollider->Enabled());
  const CapsuleCollider& shape = *enemy.mainCollider;
  EXPECT_EQ(shape.Center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(shape.Radius(), 0.5f);
  EXPECT_EQ(shape.Height(), 3.0f);

  ASSERT_EQ(&Place("OpponentRun", {0, -20, 500}), block);
  EXPECT_EQ(enemy.GetTransform().LocalPosition(), home);
  EXPECT_EQ(enemy.ModelRagdoll()->GetTransform().LocalPosition(), modelHome);
  EXPECT_FALSE(enemy.jumpingIndicator->ActiveSelf());
  EXPECT_FALSE(enemy.slidingIndicator->ActiveSelf());
  Frames(64);
  EXPECT_EQ(enemy.GetTransform().LocalPosition(), home) << "a new wait before it moves";
}

INSTANTIATE_TEST_SUITE_P(Actions, OpponentReturn, ::testing::Values(0, 1),
                         [](const auto& c) { return c.param == 0 ? "Jumping" : "Sliding"; });

// A jump of no height (a configured value; the backend's is refused) keeps the animation value finite.
TEST_F(Opponent, AJumpOfNoHeightStaysOnTheGround) {
  Tune(SettingsKey::JumpHeight, 0.0f);
  MovePlayer({2.75f, 1, 0});
  EnemyObstacle& enemy = PlaceOpponent({0, 1, 5});
  Frames(1);
  enemy.randomNumber = 0;
  ASSERT_TRUE(RunUntil([&] { return enemy.IsJumping(); }));
  for (int i = 0; i < 8 && enemy.IsJumping(); ++i) {
    EXPECT_TRUE(std::isfinite(enemy.animatorValue));
    Frames(1);
  }
  EXPECT_TRUE(RunUntil([&] { return !enemy.IsJumping(); }, 20)) << "the jump did not end";
  EXPECT_TRUE(std::isfinite(enemy.animatorValue));
}

}  // namespace
}  // namespace lr::test
