// Fixed obstacles: the runner's own collider ends the run, with an interstitial for draws above 60, and
// throws the ragdoll up and back; nothing else that passes through does anything.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/physics/CapsuleCollider.h"
#include "run/Ragdoll.h"
#include "track/BaseObstacle.h"
#include "track/Draws.h"
#include "track/TrackStage.h"

namespace lr::test {
namespace {

struct AdCase {
  std::string Name;
  int draw;
  bool shown;
};

void PrintTo(const AdCase& c, std::ostream* os) { *os << c.Name; }

class ObstacleHit : public TrackStage, public ::testing::WithParamInterface<AdCase> {};

TEST_P(ObstacleHit, EndsTheRunAndThrowsTheRunnerUpAndBack) {
  StartMain();
  ClearTrack();
  TrackBlock& block = Place("WallTurns", {0, 0, 1000});
  GameObject& wall = Under(block.GetGameObject(), "Wall");
  const int draw = GetParam().draw;
  wall.GetComponent<BaseObstacle>()->SetRandom(
      Random(SeedWhere([draw](Random& r) { return r.Range(0, 100) == draw; })));
  log.Clear();
  // The wall comes to the standing runner, so its ragdoll starts from rest.
  wall.GetTransform().SetPosition(player().GetTransform().Position() - Vec3(0, 1, 0));
  const Vec3 push = PushAfterHit();
  EXPECT_EQ(run().State(), RunState::Over);
  EXPECT_TRUE(player().IsRagdollActivated());
  EXPECT_FALSE(player().mainCollider->Enabled());
  EXPECT_EQ(log.Contains(LogLevel::Info, "Interstitial is not ready yet"), GetParam().shown);
  const Vec3 expected = glm::normalize(Vec3(0, 1, -1));
  EXPECT_NEAR(push.x, expected.x, 0.03f);
  EXPECT_NEAR(push.y, expected.y, 0.03f);
  EXPECT_NEAR(push.z, expected.z, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleHit,
                         ::testing::Values(AdCase{"Draw0", 0, false}, AdCase{"Draw60", 60, false},
                                           AdCase{"Draw61", 61, true}, AdCase{"Draw99", 99, true}),
                         [](const auto& c) { return c.param.Name; });

struct PasserCase {
  std::string Name;
  std::function<Vec3(TrackStage&)> Bring;  // answers where the passer is
};

void PrintTo(const PasserCase& c, std::ostream* os) { *os << c.Name; }

class ObstacleIgnores : public TrackStage, public ::testing::WithParamInterface<PasserCase> {};

TEST_P(ObstacleIgnores, CollidersOfOtherObjects) {
  StartMain();
  ClearTrack();
  TrackBlock& block = Place("BoardRow", {0, 0, 1000});
  GameObject& board = Under(block.GetGameObject(), "HighBoard");
  const Vec3 at = GetParam().Bring(*this);
  board.GetTransform().SetPosition(at - Vec3(0, 2.5f, 0));
  Frames(8);
  EXPECT_EQ(run().State(), RunState::Lobby);
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Interstitial is not ready yet"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObstacleIgnores,
    ::testing::Values(PasserCase{"RunnerRagdollPart",
                                 [](TrackStage& stage) {
                                   stage.player().ActivateRagdoll();
                                   stage.Frames(2);
                                   return stage.player().ModelRagdoll()->GetTransform().Find("Pelvis")->Position();
                                 }},
                      PasserCase{"OpponentRunner",
                                 [](TrackStage& stage) {
                                   TrackBlock& other = stage.Place("OpponentRun", {40, 0, 3000});
                                   return stage.Under(other.GetGameObject(), "EnemyObstacle").GetTransform().Position();
                                 }}),
    [](const auto& c) { return c.param.Name; });

}  // namespace
}  // namespace lr::test
