// Pickups in the real block templates: a ball or ticket counts once per activation and only for the
// runner's own collider, its sound is not restarted while it plays, it is collectable again after its
// block returns; the firework trigger sets off both effects and its sound on every pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "run/Ragdoll.h"
#include "track/CollectibleBall.h"
#include "track/CollectibleTicket.h"
#include "track/EnemyObstacle.h"
#include "track/FireWork.h"
#include "track/TrackStage.h"
#include "ui/AudioManager.h"

namespace lr::test {
namespace {

// Starts the real scene with the track emptied, so the pickups a test touches belong to blocks it
// placed itself. Tests bring the runner to a pickup with Touch and then read the run's counters.
class Pickups : public TrackStage {
 protected:
  void SetUp() override {
    StartMain();
    ClearTrack();
  }

  // Returns the first playlist entry that has this name and a source. An entry without a source is
  // passed over, and finding none throws, which fails the test instead of dereferencing null.
  AudioSource& Source(ClipName name) {
    for (const NameSourcePair& pair : AudioManager::Instance()->playlist)
      if (pair.name == name && pair.source) return *pair.source;
    throw std::runtime_error("no source");
  }

  // The runner's own object on the pickup, for a few frames, then away again.
  void Touch(const GameObject& pickup) {
    MovePlayer(pickup.GetTransform().Position());
    Frames(4);
    // Moving well clear makes the next Touch a new contact rather than a continued one.
    MovePlayer({-30, 1, 0});
    Frames(4);
  }
};

TEST_F(Pickups, BallCountsOncePerActivationAndAgainAfterItsBlockReturns) {
  // The right lane of this block is free of obstacles and lined with balls.
  TrackBlock& block = Place("WallTurns", {0, 0, 1000});
  GameObject& ball = Under(block.GetGameObject(), "Ball", 0);
  // The visible model is a child object. Collecting hides that child and disables the ball's
  // collider, while the ball object itself stays reachable for the later checks.
  GameObject& model = *ball.GetComponent<CollectibleBall>()->child;
  Touch(ball);
  EXPECT_EQ(run().CurrentCollectedBalls(), 1);
  EXPECT_FALSE(model.ActiveSelf());
  EXPECT_FALSE(ball.GetComponent<BoxCollider>()->Enabled());
  Touch(ball);
  EXPECT_EQ(run().CurrentCollectedBalls(), 1) << "a collected ball counts no more";

  // Displaced while hidden, so that the zero position expected below proves a reset on activation
  // and not just an untouched model.
  model.GetTransform().SetLocalPosition({0, 3, 0});
  Return(block);
  // It must be the same copy, because ball and model still refer to objects inside it.
  ASSERT_EQ(&Place("WallTurns", {0, 0, 2000}), &block);
  EXPECT_TRUE(model.ActiveSelf());
  EXPECT_EQ(model.GetTransform().LocalPosition(), Vec3(0.0f));
  EXPECT_TRUE(ball.GetComponent<BoxCollider>()->Enabled());
  Touch(ball);
  EXPECT_EQ(run().CurrentCollectedBalls(), 2);
}

TEST_F(Pickups, SecondBallDoesNotRestartTheBallSound) {
  TrackBlock& block = Place("WallTurns", {0, 0, 1000});
  AudioSource& sound = Source(ClipName::BallCollected);
  Touch(Under(block.GetGameObject(), "Ball", 0));
  ASSERT_TRUE(sound.IsPlaying());
  const double before = sound.Time();
  ASSERT_GT(before, 0.0);
  Touch(Under(block.GetGameObject(), "Ball", 1));
  EXPECT_EQ(run().CurrentCollectedBalls(), 2);
  EXPECT_GE(sound.Time(), before) << "still the first playback";
  // Once it has played out, the next ball starts it again.
  ASSERT_TRUE(RunUntil([&] { return !sound.IsPlaying(); }, 2000));
  // Ball 2 is still uncollected. Touch is not used here because its extra frames away would let
  // the new playback run on before it is measured.
  MovePlayer(Under(block.GetGameObject(), "Ball", 2).GetTransform().Position());
  Frames(4);
  EXPECT_TRUE(sound.IsPlaying());
  // Four frames of 1/128 s are about 0.03 s, so a playback begun from zero stays under this limit.
  EXPECT_LT(sound.Time(), before + 0.05);
}

TEST_F(Pickups, TicketCountsAndPlaysItsSound) {
  Tune(SettingsKey::CollectibleTicketDistanceDelta, 10);
  Tune(SettingsKey::CollectibleTicketRandomChance, 1);
  // Distance 10 meets the threshold of 10 and chance 1 accepts any draw, so the block is certain
  // to place a ticket. All three values must be set before the block is activated.
  run().distanceSinceLastTicket = 10;
  TrackBlock& block = Place("HurdleRow", {0, 0, 1000});
  // The ticket appears only after the block's 0.1 s wait; 16 frames are 0.125 s.
  Frames(16);
  ASSERT_NE(block.createdTicket, nullptr);
  Touch(block.createdTicket->GetGameObject());
  EXPECT_EQ(run().CurrentCollectedTickets(), 1);
  EXPECT_EQ(run().CurrentCollectedBalls(), 0);
  EXPECT_TRUE(Source(ClipName::TicketCollected).IsPlaying());
  // The ticket object outlives its collection, so it can be touched again, and the count has to
  // stay at 1.
  Touch(block.createdTicket->GetGameObject());
  EXPECT_EQ(run().CurrentCollectedTickets(), 1);
}

struct ColliderCase {
  std::string Name;
  // Brings a collider other than the runner's own onto the ball.
  std::function<void(TrackStage&, GameObject& ball)> Bring;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ColliderCase& c, std::ostream* os) { *os << c.Name; }

class PickupIgnores : public Pickups, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(PickupIgnores, CollidersOfOtherObjects) {
  TrackBlock& block = Place("WallTurns", {0, 0, 1000});
  GameObject& ball = Under(block.GetGameObject(), "Ball", 0);
  // The runner is not moved to the ball here, so a count above 0 could come only from the collider
  // that the case brought.
  GetParam().Bring(*this, ball);
  Frames(6);
  EXPECT_EQ(run().CurrentCollectedBalls(), 0);
  EXPECT_TRUE(ball.GetComponent<CollectibleBall>()->child->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickupIgnores,
    ::testing::Values(
        ColliderCase{"RunnerRagdollPart",
                     [](TrackStage& stage, GameObject& ball) {
                       stage.player().ActivateRagdoll();
                       // Lets the activated ragdoll run for two frames before the pelvis position
                       // is read.
                       stage.Frames(2);
                       const GameObject& model = stage.player().ModelRagdoll()->GetGameObject();
                       ball.GetTransform().SetPosition(model.GetTransform().Find("Pelvis")->Position());
                     }},
        ColliderCase{"OpponentRunner",
                     [](TrackStage& stage, GameObject& ball) {
                       // Placed far from the ball's block and the runner; the ball is then carried
                       // to the opponent.
                       TrackBlock& other = stage.Place("OpponentRun", {20, 0, 3000});
                       const GameObject& enemy = stage.Under(other.GetGameObject(), "EnemyObstacle");
                       ball.GetTransform().SetPosition(enemy.GetTransform().Position());
                     }},
        ColliderCase{"OtherPickup",
                     [](TrackStage& stage, GameObject& ball) {
                       // Searching from the ball's parent finds its neighbour, so two pickups
                       // overlap with no runner near.
                       ball.GetTransform().SetPosition(
                           stage.Under(ball.GetTransform().Parent()->Owner(), "Ball", 1).GetTransform().Position());
                     }}),
    [](const auto& c) { return c.param.Name; });

TEST_F(Pickups, FireworkSetsOffBothEffectsAndItsSoundOnEveryPass) {
  TrackBlock& block = Place("FireworkArch", {0, 0, 1000});
  GameObject& arch = Under(block.GetGameObject(), "FireWork");
  FireWork& firework = *arch.GetComponent<FireWork>();
  ASSERT_FALSE(firework.left->ActiveSelf());
  ASSERT_FALSE(firework.right->ActiveSelf());
  AudioSource& sound = Source(ClipName::Firework);

  MovePlayer(arch.GetTransform().Position() + Vec3(0, 1, 0));
  Frames(4);
  EXPECT_TRUE(firework.left->ActiveSelf());
  EXPECT_TRUE(firework.right->ActiveSelf());
  // An active object alone would not show that its effect is running, so both are checked.
  EXPECT_TRUE(firework.left->GetComponent<ParticleEffect>()->IsPlaying());
  EXPECT_TRUE(firework.right->GetComponent<ParticleEffect>()->IsPlaying());
  EXPECT_TRUE(sound.IsPlaying());
  MovePlayer({-30, 1, 0});
  Frames(40);
  const double later = sound.Time();
  MovePlayer(arch.GetTransform().Position() + Vec3(0, 1, 0));
  // Only two frames, about 0.016 s, so a restarted sound reads well below the time it had reached
  // after the 40 frames away.
  Frames(2);
  EXPECT_LT(sound.Time(), later) << "a second pass plays the sound from its start";
  EXPECT_TRUE(firework.left->ActiveSelf());
}

}  // namespace
}  // namespace lr::test
