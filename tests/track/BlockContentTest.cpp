// The block templates as a runner meets them: each is a whole block (trigger volume, creation point at its
// far end, a free place for a ticket, extends the track), and every obstacle row leaves a lane that a
// runner gets through by moving in time: free, or blocked only by what a jump clears or a slide passes under;
// what an obstacle draws stays inside what it hits with.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "content/Collectibles.h"
#include "content/TrackBlocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "track/BaseObstacle.h"
#include "track/CollectibleBall.h"
#include "track/EnemyObstacle.h"
#include "track/StepJumpingObstacle.h"
#include "track/TrackBlock.h"

namespace lr::test {
namespace {

// The runner's shapes above the ground (the figure's running capsule 0 to 3, radius 0.5; sliding
// capsule up to 0.85; a jump lifts the bottom of its capsule from 0.5 to 3.3).
constexpr float kRunnerHalfWidth = 0.5f;
constexpr float kJumpClears = 1.0f;   // a top this low leaves a jump window of about 3 units at any speed
constexpr float kSlidePasses = 0.9f;  // a bottom this high clears the sliding capsule
constexpr float kRowGap = 6.0f;       // room for two lane changes (about 2 units each) or a landing
constexpr float kLanes[] = {-2.75f, 0.0f, 2.75f};

struct Row {
  float from, to;
  std::vector<Bounds> boxes;
};

bool Overlaps(const Bounds& a, const Bounds& b) {
  for (int i = 0; i < 3; ++i)
    if (a.Max[i] <= b.Min[i] || b.Max[i] <= a.Min[i]) return false;
  return true;
}

std::vector<Row> RowsOf(std::vector<Bounds> boxes) {
  std::sort(boxes.begin(), boxes.end(), [](const Bounds& a, const Bounds& b) { return a.Min.z < b.Min.z; });
  std::vector<Row> rows;
  for (const Bounds& b : boxes) {
    if (rows.empty() || b.Min.z > rows.back().to + 0.5f) rows.push_back({b.Min.z, b.Max.z, {}});
    rows.back().to = std::max(rows.back().to, b.Max.z);
    rows.back().boxes.push_back(b);
  }
  return rows;
}

bool LanePassable(const Row& row, float lane) {
  bool allLow = true, allHigh = true, any = false;
  for (const Bounds& b : row.boxes) {
    if (b.Max.x <= lane - kRunnerHalfWidth || b.Min.x >= lane + kRunnerHalfWidth) continue;
    any = true;
    allLow = allLow && b.Max.y <= kJumpClears;
    allHigh = allHigh && b.Min.y >= kSlidePasses;
  }
  return !any || allLow || allHigh;
}

class BlockTemplates : public ::testing::TestWithParam<std::string> {
 public:
  static void SetUpTestSuite() { Log::SetQuiet(true); }

 protected:
  void SetUp() override {
    RegisterCollectibleTemplates();
    RegisterTrackBlockTemplates();
  }
  // A copy of the parameter's block in the engine's scene, or null when no such template is registered.
  GameObject* Block() {
    const auto original = Templates::Load("TrackBlocks/" + GetParam());
    return original ? &Templates::Instantiate(*original) : nullptr;
  }

  Engine engine;
};

TEST_P(BlockTemplates, AreWholeBlocksWithAWayThrough) {
  GameObject* made = Block();
  ASSERT_NE(made, nullptr);
  GameObject& copy = *made;
  TrackBlock& block = *copy.GetComponent<TrackBlock>();
  EXPECT_TRUE(block.canCreateNew);
  EXPECT_TRUE(block.isCreatedBySpawnManager);
  ASSERT_TRUE(block.creationPoint);
  ASSERT_TRUE(block.collectibleTicketParent);
  const BoxCollider* volume = copy.GetComponent<BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->IsTrigger());
  const Bounds area = volume->WorldBounds();
  const float end = block.creationPoint->GetTransform().Position().z;
  EXPECT_NEAR(area.Min.z, 0.0f, 1e-4f);
  EXPECT_NEAR(area.Max.z, end, 1e-4f) << "the next block starts where this one's volume ends";

  std::vector<Bounds> obstacles;
  for (const BaseObstacle* o : copy.GetComponentsInChildren<BaseObstacle>())
    obstacles.push_back(o->GetGameObject().GetComponent<BoxCollider>()->WorldBounds());
  const std::vector<Row> rows = RowsOf(obstacles);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    EXPECT_TRUE(std::any_of(std::begin(kLanes), std::end(kLanes), [&](float lane) { return LanePassable(row, lane); }))
        << "no way through the row at z " << row.from;
    if (i > 0) {
      EXPECT_GE(row.from - rows[i - 1].to, kRowGap) << "row at z " << row.from;
    }
  }
  // Rows of neighbouring blocks are as far apart as rows within a block.
  if (!rows.empty()) {
    EXPECT_GE(rows.front().from, kRowGap * 0.5f);
    EXPECT_LE(rows.back().to, end - kRowGap * 0.5f);
  }

  // Pickups and the ticket's place are reachable: none inside an obstacle.
  std::vector<Bounds> pickups;
  for (const CollectibleBall* ball : copy.GetComponentsInChildren<CollectibleBall>())
    pickups.push_back(ball->GetGameObject().GetComponent<BoxCollider>()->WorldBounds());
  const Vec3 ticket = block.collectibleTicketParent->GetTransform().Position();
  pickups.push_back({ticket - Vec3(0.55f, 0.45f, 0.45f), ticket + Vec3(0.55f, 0.45f, 0.45f)});
  for (const Bounds& p : pickups)
    for (const Bounds& o : obstacles) EXPECT_FALSE(Overlaps(p, o)) << "a pickup at z " << p.Center().z;

  // A step-jumping zone is crossed without turning, jumping or sliding: nothing stands in it or just after.
  for (const StepJumpingObstacle* zone : copy.GetComponentsInChildren<StepJumpingObstacle>()) {
    const Bounds z = zone->GetGameObject().GetComponent<BoxCollider>()->WorldBounds();
    for (const Bounds& o : obstacles) EXPECT_FALSE(o.Max.z > z.Min.z - 1.0f && o.Min.z < z.Max.z + 4.0f);
  }
  // An opponent is steered round: a lane beside its own stays free the whole block.
  for (const EnemyObstacle* enemy : copy.GetComponentsInChildren<EnemyObstacle>()) {
    const float own = enemy->GetTransform().Position().x;
    EXPECT_TRUE(std::any_of(std::begin(kLanes), std::end(kLanes), [&](float lane) {
      return std::abs(lane - own) > 1.0f && std::all_of(obstacles.begin(), obstacles.end(), [&](const Bounds& b) {
               return b.Max.x <= lane - kRunnerHalfWidth || b.Min.x >= lane + kRunnerHalfWidth;
             });
    }));
    EXPECT_FALSE(enemy->jumpingIndicator->ActiveSelf());
    EXPECT_FALSE(enemy->slidingIndicator->ActiveSelf());
  }
}

// An obstacle's shapes stay inside its collider, so a runner who touches nothing it can see is never hit, and
// one who is hit has touched what was drawn. Shadows lying on the asphalt are not part of the obstacle.
TEST_P(BlockTemplates, ObstaclesAreDrawnInsideTheirColliders) {
  GameObject* made = Block();
  ASSERT_NE(made, nullptr);
  GameObject& copy = *made;
  for (const BaseObstacle* o : copy.GetComponentsInChildren<BaseObstacle>()) {
    const Bounds collider = o->GetGameObject().GetComponent<BoxCollider>()->WorldBounds();
    int drawn = 0;
    for (const MeshRenderer* mesh : o->GetGameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      // The shape's corners as drawn: its box turned and placed by its object.
      const glm::mat4 world =
          glm::translate(mesh->GetTransform().LocalToWorld(), mesh->Centre()) * glm::mat4_cast(mesh->Turn());
      const Vec3 half = mesh->Shape().Size * 0.5f;
      Bounds b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
        const Vec3 at = Vec3(world * glm::vec4(local, 1.0f));
        b.Min = glm::min(b.Min, at);
        b.Max = glm::max(b.Max, at);
      }
      if (b.Max.y <= 0.05f) continue;
      ++drawn;
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(b.Min[axis], collider.Min[axis] - 1e-3f)
            << o->GetGameObject().Name() << ": a " << mesh->Shape().Shape << " on " << mesh->GetGameObject().Name()
            << " pokes out along axis " << axis;
        EXPECT_LE(b.Max[axis], collider.Max[axis] + 1e-3f)
            << o->GetGameObject().Name() << ": a " << mesh->Shape().Shape << " on " << mesh->GetGameObject().Name()
            << " pokes out along axis " << axis;
      }
    }
    EXPECT_GT(drawn, 0) << o->GetGameObject().Name() << " is not drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, BlockTemplates,
                         ::testing::Values("HurdleRow", "BoardRow", "WallTurns", "MixedLanes", "FireworkArch",
                                           "OpponentRun", "StepJumping", "Slalom"),
                         [](const auto& c) { return c.param; });

TEST(BlockTemplates, BetweenThemHoldEveryKindOfThing) {
  Engine engine;
  Log::SetQuiet(true);
  RegisterCollectibleTemplates();
  RegisterTrackBlockTemplates();
  const auto all = Templates::LoadAll("TrackBlocks");
  EXPECT_GE(all.size(), 8u);
  int low = 0, high = 0, walls = 0, opponents = 0, zones = 0, fireworks = 0, balls = 0;
  for (const Template& t : all) {
    GameObject& copy = Templates::Instantiate(t);
    for (const BaseObstacle* o : copy.GetComponentsInChildren<BaseObstacle>()) {
      const Bounds b = o->GetGameObject().GetComponent<BoxCollider>()->WorldBounds();
      low += b.Max.y <= kJumpClears;
      high += b.Min.y >= kSlidePasses;
      walls += b.Min.y < kSlidePasses && b.Max.y > 3.3f;
    }
    opponents += static_cast<int>(copy.GetComponentsInChildren<EnemyObstacle>().size());
    zones += static_cast<int>(copy.GetComponentsInChildren<StepJumpingObstacle>().size());
    fireworks += copy.GetTransform().Find("FireWork") != nullptr;
    balls += static_cast<int>(copy.GetComponentsInChildren<CollectibleBall>().size());
  }
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);
  EXPECT_GT(walls, 0);
  EXPECT_GT(opponents, 0);
  EXPECT_GT(zones, 0);
  EXPECT_GT(fireworks, 0);
  EXPECT_GT(balls, 0);
}

}  // namespace
}  // namespace lr::test
