// The follower and the view along the track, the game-over camera effect, and the ragdoll that ends a run.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "run/GameView.h"
#include "run/PlayerFollower.h"
#include "run/Ragdoll.h"
#include "run/RunFixture.h"

namespace lr::test {
namespace {

using Direction = InputManager::Direction;

class Cameras : public RunFixture {
 protected:
  void SetUp() override { StartMain(false); }
  Transform& follower() { return PlayerFollower::Instance()->GetTransform(); }
  Transform& view() { return GameView::Instance()->GetTransform(); }
};

TEST_F(Cameras, TheFollowerMovesHalfALanePerLaneChange) {
  StartRunning();
  struct Case {
    std::vector<Direction> swipes;  // each started as soon as the one before has arrived
    float expectedX;
  };
  const std::vector<Case> cases = {
      {{Direction::Right}, 1.375f},
      {{Direction::Left}, 0.0f},
      {{Direction::Left}, -1.375f},
      // Two quick changes to the right: a whole lane, and the last move decides.
      {{Direction::Right, Direction::Right}, 1.375f},
  };
  for (const Case& c : cases) {
    for (Direction d : c.swipes) {
      Swipe(d);
      ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }));
    }
    EXPECT_EQ(PlayerFollower::Instance()->NextX(), c.expectedX);
    Frames(kFramesPerSecond / 2 + 2);
    EXPECT_FLOAT_EQ(follower().Position().x, c.expectedX);
  }
  EXPECT_EQ(FigurePosition().x, 2.75f);
}

TEST_F(Cameras, TheFollowerFollowsOnlyWhileRunningAndDriftsBackAfterAHit) {
  // In the lobby it stays where the scene put it.
  const Vec3 lobby = follower().Position();
  figure().GetTransform().SetPosition({0.0f, 1.0f, 3.0f});
  Frames(2);
  EXPECT_EQ(follower().Position(), lobby);
  StartRunning();
  Tune(SettingsKey::MovementSpeed, 10.0f);
  Frames(10);
  EXPECT_EQ(follower().Position().z, FigurePosition().z);
  const Vec3 atHit = follower().Position();
  run().SetState(RunState::Over);
  Frames(kFramesPerSecond * 9 / 2 + 4);
  EXPECT_FLOAT_EQ(follower().Position().z, atHit.z - 4.5f);
  EXPECT_FLOAT_EQ(follower().Position().x, atHit.x);
  // The game-over shake moved the camera and put it back where it was on the follower.
  EXPECT_EQ(PlayerFollower::Instance()->virtualCamera->GetTransform().LocalPosition(), Vec3(0.0f, 5.2f, -7.5f));
}

TEST_F(Cameras, TheViewFollowsTheFigureInEveryState) {
  const Vec3 side = view().Position();
  float z = 1.0f;
  for (RunState state : {RunState::Lobby, RunState::Intro, RunState::Running, RunState::Paused, RunState::Over}) {
    run().SetState(state);
    z += 1.5f;
    const Vec3 p = FigurePosition();
    figure().GetTransform().SetPosition({p.x + 0.5f, p.y, z});
    Frames(1);
    EXPECT_EQ(view().Position().z, FigurePosition().z) << "state " << static_cast<int>(state);
    EXPECT_EQ(view().Position().x, side.x);
    EXPECT_EQ(view().Position().y, side.y);
  }
}

TEST_F(Cameras, AHitThrowsTheFigureAsARagdoll) {
  StartRunning();
  Player& p = figure();
  Ragdoll& ragdoll = *p.ModelRagdoll();
  Rigidbody& pelvis = *ragdoll.centerRigidBody;
  std::vector<Collider*> parts;
  for (Collider* c : ragdoll.GetGameObject().GetComponentsInChildren<Collider>()) parts.push_back(c);
  ASSERT_GE(parts.size(), 10u);
  // Animated: the parts' colliders are off and their bodies follow the animation.
  for (Collider* c : parts) EXPECT_FALSE(c->Enabled());
  EXPECT_TRUE(pelvis.IsKinematic());
  EXPECT_TRUE(p.modelAnimator->Enabled());

  const float startZ = pelvis.GetTransform().Position().z;
  const float startY = pelvis.GetTransform().Position().y;
  p.ActivateRagdoll();
  ragdoll.AddImpulseForce({0.0f, 0.0f, 5.0f});
  run().SetState(RunState::Over);
  EXPECT_TRUE(p.IsRagdollActivated());
  EXPECT_FALSE(p.mainCollider->Enabled());
  EXPECT_TRUE(p.GetComponent<Rigidbody>()->IsKinematic());
  EXPECT_FALSE(p.modelAnimator->Enabled());
  for (Collider* c : parts) EXPECT_TRUE(c->Enabled());
  EXPECT_FALSE(pelvis.IsKinematic());
  Frames(kFramesPerSecond);
  // Pushed forward along the track, and fallen.
  EXPECT_GT(pelvis.GetTransform().Position().z, startZ + 0.3f);
  EXPECT_LT(pelvis.GetTransform().Position().y, startY - 0.3f);

  // Back to the animation: every body at rest and kinematic again.
  p.DeactivateRagdoll();
  EXPECT_FALSE(p.IsRagdollActivated());
  EXPECT_TRUE(p.mainCollider->Enabled());
  EXPECT_FALSE(p.GetComponent<Rigidbody>()->IsKinematic());
  for (Collider* c : parts) EXPECT_FALSE(c->Enabled());
  for (Rigidbody* b : ragdoll.GetGameObject().GetComponentsInChildren<Rigidbody>()) {
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_EQ(b->Velocity(), Vec3(0.0f));
    EXPECT_EQ(b->AngularVelocity(), Vec3(0.0f));
  }
}

TEST_F(Cameras, ThePushHasTheTunedStrengthWhateverTheDirectionsLength) {
  // Each push on a fresh figure standing in the lobby: the pelvis's sideways speed after the step that
  // applies it. A long and a short direction push alike; a near-zero direction pushes nothing.
  std::vector<float> speeds;
  for (Vec3 direction : {Vec3(40.0f, 0.0f, 0.0f), Vec3(0.5f, 0.0f, 0.0f), Vec3(0.000001f, 0.0f, 0.0f)}) {
    Ragdoll& ragdoll = *figure().ModelRagdoll();
    figure().ActivateRagdoll();
    ragdoll.AddImpulseForce(direction);
    do {
      Frames(1);
    } while (engine.PhysicsStepsLastFrame() == 0);
    speeds.push_back(ragdoll.centerRigidBody->Velocity().x);
    const Ref<Player> old = Player::Instance();
    engine.LoadSceneAsync("Main");
    ASSERT_TRUE(RunUntil([&] { return !old && Player::Instance(); }, 10));
    Frames(1);
  }
  EXPECT_GT(speeds[0], 1.0f);
  EXPECT_FLOAT_EQ(speeds[1], speeds[0]);
  EXPECT_LT(std::abs(speeds[2]), 0.01f * speeds[0]);
}

}  // namespace
}  // namespace lr::test
