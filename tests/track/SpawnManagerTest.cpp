// The track block pool: copies made once and kept inactive, the template draw that never repeats the
// asking block's template when there is a choice, the first free copy, an exhausted pool, hand-backs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/TrackBlocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "track/SpawnManager.h"
#include "track/TrackBlock.h"

namespace lr::test {
namespace {

// Counts the enable notifications of a block copy.
class EnableProbe : public Component {
 public:
  // Stays 0 while a copy waits in the pool and grows by one with each activation, which shows
  // whether a copy was enabled while being built.
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// The pool drops the path and knows these templates by the bare name. They must be registered
// before the SpawnManager is constructed, because its copies are made from them at that point.
void RegisterPlainBlocks(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    Templates::Register("TrackBlocks/" + name, [](GameObject& root) {
      root.AddComponent<TrackBlock>().canCreateNew = true;
      root.AddComponent<EnableProbe>();
    });
}

// A pool on a bare engine, without the real scene. The constructor registers the templates, then
// builds the manager and a starting block, so the pools are filled by the time a test's first line
// runs.
struct PoolStage {
  Engine engine;
  LogCapture log;
  SpawnManager* pool = nullptr;
  TrackBlock* starting = nullptr;

  PoolStage(const std::function<void()>& registerTemplates, int maxPoolSize) {
    // Several tests provoke errors on purpose and look for them in the captured log.
    Log::SetQuiet(true);
    registerTemplates();
    engine.Construct([&] {
      GameObject& o = GameObject::Create("SpawnManager");
      pool = &o.AddComponent<SpawnManager>();
      // Set inside the Construct callback so that it is in place before the copies are made: a
      // stage asked for 4 has 4 entries per template.
      pool->maxPoolSize = maxPoolSize;
      GameObject& lobby = GameObject::Create("LobbyBlock");
      starting = &lobby.AddComponent<TrackBlock>();
      // Marks the block as one that belongs to no pool. It serves as an asking block whose name
      // matches no template, so no draw is excluded for it.
      starting->isCreatedBySpawnManager = false;
    });
    // A fixed seed gives the same draws on every run, so the counts in the draw test are
    // repeatable.
    pool->SetRandom(Random(5));
  }

  // An unknown name throws here, where operator[] would quietly add an empty pool and upset the
  // size checks.
  std::vector<SpawnManager::ManagedObject>& Pool(const std::string& name) { return pool->managedBlocks.at(name); }

  // Snapshot of the copies that are out, each identified by template name and index in its pool.
  std::set<std::pair<std::string, int>> Out() const {
    std::set<std::pair<std::string, int>> out;
    for (const auto& [name, entries] : pool->managedBlocks)
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].spawned) out.insert({name, static_cast<int>(i)});
    return out;
  }

  // The copy that a spawn request took out, or ("", -1) when none was.
  std::pair<std::string, int> Spawn(TrackBlock& current, Vec3 at = Vec3(0.0f)) {
    // The copy is found by comparing snapshots from before and after the request. This also covers
    // a refused request, which leaves both equal and yields index -1.
    const auto before = Out();
    pool->SpawnNextTruckBlock(current, at);
    const auto after = Out();
    for (const auto& entry : after)
      if (!before.count(entry)) return entry;
    return {"", -1};
  }
};

TEST(TrackBlockPool, MakesEveryCopyOnceInactiveUnderItsHolder) {
  PoolStage stage([] { RegisterPlainBlocks({"A", "B"}); }, 4);
  // Counts templates, not copies: 2 here, although 8 copies exist.
  EXPECT_EQ(stage.pool->trackBlockCount, 2);
  ASSERT_EQ(stage.pool->managedBlocks.size(), 2u);
  for (const char* name : {"A", "B"}) {
    const auto& entries = stage.Pool(name);
    ASSERT_EQ(entries.size(), 4u);
    for (const auto& entry : entries) {
      const GameObject& copy = entry.block->GetGameObject();
      EXPECT_EQ(copy.Name(), std::string(name) + "(Clone)");
      EXPECT_FALSE(copy.ActiveSelf());
      EXPECT_FALSE(entry.spawned);
      // A waiting copy never ran its enable handling.
      EXPECT_EQ(copy.GetComponent<EnableProbe>()->enables, 0);
      const Transform* holder = copy.GetTransform().Parent();
      // The chain is manager, then a holder named after the template, then the copy. A missing
      // holder must stop the test before it is dereferenced below.
      ASSERT_NE(holder, nullptr);
      EXPECT_EQ(holder->Owner().Name(), name);
      EXPECT_EQ(holder->Parent(), &stage.pool->GetTransform());
    }
  }
}

struct DrawCase {
  std::string Name;
  std::function<void()> Register;
  // Asking template ("" for the starting block) and the templates that may follow it.
  std::vector<std::pair<std::string, std::set<std::string>>> Expect;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.Name; }

class TrackBlockDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(TrackBlockDraw, NextTemplateFollowsTheRedrawRule) {
  PoolStage stage(GetParam().Register, 3);
  for (const auto& [asking, allowed] : GetParam().Expect) {
    // Copy 0 can ask without being out itself, since what matters for the draw is the template its
    // name leads to.
    TrackBlock& current = asking.empty() ? *stage.starting : *stage.Pool(asking)[0].block;
    std::map<std::string, int> seen;
    // With eight allowed templates each is expected 35 times and must exceed 17; with seven, 40
    // times and 20; with two, 140 times and 70. Half the expected count leaves room for chance but
    // catches a template that is rarely drawn.
    constexpr int kDraws = 280;
    for (int i = 0; i < kDraws; ++i) {
      const auto [name, index] = stage.Spawn(current);
      // Stops here because -1 converted to size_t below would index far outside the pool.
      ASSERT_GE(index, 0) << "nothing placed after " << asking;
      EXPECT_TRUE(allowed.count(name)) << name << " followed " << asking;
      ++seen[name];
      // Handing the copy back before the next draw keeps the pool of 3 from running out over 280
      // draws.
      stage.pool->DespawnTruckBlock(*stage.Pool(name)[static_cast<std::size_t>(index)].block);
    }
    // Uniform over the allowed templates: each comes up often.
    for (const std::string& name : allowed)
      EXPECT_GT(seen[name], kDraws / static_cast<int>(allowed.size()) / 2) << name << " after " << asking;
  }
}

// Must list exactly the templates that RegisterTrackBlockTemplates provides. One missing here
// fails as a disallowed follower, one too many fails its minimum count.
const std::vector<std::string> kRealTemplates = {"HurdleRow",    "BoardRow",    "WallTurns",   "MixedLanes",
                                                 "FireworkArch", "OpponentRun", "StepJumping", "Slalom"};

std::vector<std::pair<std::string, std::set<std::string>>> EveryRealTemplateExceptItself() {
  std::vector<std::pair<std::string, std::set<std::string>>> out;
  const std::set<std::string> all(kRealTemplates.begin(), kRealTemplates.end());
  for (const std::string& name : kRealTemplates) {
    std::set<std::string> others = all;
    others.erase(name);
    out.push_back({name, others});
  }
  // The starting block is no template's copy, so all eight may follow it.
  out.push_back({"", all});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackBlockDraw,
                         ::testing::Values(
                             // With one template no comparison is made: a copy of it follows a copy of it.
                             DrawCase{"OneTemplate", [] { RegisterPlainBlocks({"A"}); }, {{"A", {"A"}}, {"", {"A"}}}},
                             DrawCase{"TwoTemplatesAlternate",
                                      [] {
                                        // Excluding the asking template leaves a single choice, so
                                        // all 280 draws after A must give B, and the reverse.
                                        RegisterPlainBlocks({"A", "B"});
                                      },
                                      {{"A", {"B"}}, {"B", {"A"}}, {"", {"A", "B"}}}},
                             DrawCase{"RealTemplates", [] { RegisterTrackBlockTemplates(); },
                                      EveryRealTemplateExceptItself()}),
                         [](const auto& c) { return c.param.Name; });

TEST(TrackBlockPool, TakesTheFirstFreeCopyInCreationOrder) {
  PoolStage stage([] { RegisterPlainBlocks({"A"}); }, 4);
  TrackBlock& asking = *stage.starting;
  EXPECT_EQ(stage.Spawn(asking, {0, 0, 40}).second, 0);
  EXPECT_EQ(stage.Spawn(asking, {0, 0, 80}).second, 1);
  stage.pool->DespawnTruckBlock(*stage.Pool("A")[0].block);
  EXPECT_FALSE(stage.Pool("A")[0].block->GetGameObject().ActiveSelf());
  // Copies 2 and 3 have not been used yet, but the returned copy 0 comes first in the pool. The
  // next request then skips copy 1, which is still out, and gets 2.
  EXPECT_EQ(stage.Spawn(asking, {0, 0, 120}).second, 0);
  EXPECT_EQ(stage.Spawn(asking, {0, 0, 160}).second, 2);
  const auto& entry = stage.Pool("A")[0];
  EXPECT_TRUE(entry.block->GetGameObject().ActiveSelf());
  EXPECT_EQ(entry.block->GetTransform().Position(), Vec3(0, 0, 120));
  // One enable for z 40 and one for z 120; being returned in between adds none.
  EXPECT_EQ(entry.block->GetGameObject().GetComponent<EnableProbe>()->enables, 2);
}

TEST(TrackBlockPool, ExhaustedPoolPlacesNothingAndLeavesTheBlocksOut) {
  PoolStage stage([] { RegisterPlainBlocks({"A"}); }, 3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(stage.Spawn(*stage.starting, {0, 0, 40.0f * (i + 1)}).second, i);
  // Cleared so that the error can come only from the request below.
  stage.log.Clear();
  EXPECT_EQ(stage.Spawn(*stage.starting, {0, 0, 999}).second, -1);
  EXPECT_TRUE(stage.log.Contains(LogLevel::Error, "No free track block of A"));
  for (int i = 0; i < 3; ++i) {
    const auto& entry = stage.Pool("A")[static_cast<std::size_t>(i)];
    EXPECT_TRUE(entry.spawned);
    EXPECT_TRUE(entry.block->GetGameObject().ActiveSelf());
    // The copies keep 40, 80 and 120. A 999 here would mean that a block in use had been taken for
    // the refused request.
    EXPECT_EQ(entry.block->GetTransform().Position(), Vec3(0, 0, 40.0f * (i + 1)));
  }
  EXPECT_EQ(stage.Pool("A").size(), 3u) << "the pool is not enlarged";
}

TEST(TrackBlockPool, HandsBackOnlyItsOwnCopies) {
  PoolStage stage([] { RegisterPlainBlocks({"A", "B"}); }, 2);
  TrackBlock* a0 = stage.Pool("A")[0].block.Get();
  // Taken out directly on the entry, since a request through the manager could draw B instead.
  stage.Pool("A")[0].Spawn();
  // A block with a pool's name that is not one of its copies, and one whose name leads to no pool.
  TrackBlock* stranger = nullptr;
  TrackBlock* nameless = nullptr;
  stage.engine.Construct([&] {
    // This name leads to pool A, so it can be refused only by comparing the block itself with the
    // pool's entries.
    stranger = &GameObject::Create("A(Clone)").AddComponent<TrackBlock>();
    nameless = &GameObject::Create("C(Clone)").AddComponent<TrackBlock>();
  });
  for (TrackBlock* block : {stranger, nameless}) {
    // Without this, the second block's check could pass on the first one's message.
    stage.log.Clear();
    stage.pool->DespawnTruckBlock(*block);
    EXPECT_TRUE(stage.log.Contains(LogLevel::Error, "is not in a pool"));
    EXPECT_TRUE(block->GetGameObject().ActiveSelf());
    EXPECT_TRUE(stage.Pool("A")[0].spawned);
  }
  // The refusals must not have spoiled the pool: its own copy still goes back normally.
  stage.pool->DespawnTruckBlock(*a0);
  EXPECT_FALSE(stage.Pool("A")[0].spawned);
  EXPECT_FALSE(a0->GetGameObject().ActiveSelf());
}

TEST(TrackBlockPool, RefusesWhatItCannotBuild) {
  {
    // Two templates of one name: the build stops at the second, before the templates after it.
    PoolStage stage(
        [] {
          RegisterPlainBlocks({"A"});
          // Only the last part of the path becomes the template name, so this one clashes with the
          // first A.
          Templates::Register("TrackBlocks/More/A", [](GameObject& root) { root.AddComponent<TrackBlock>(); });
          RegisterPlainBlocks({"B"});
        },
        2);
    EXPECT_TRUE(stage.log.Contains(LogLevel::Error, "Track block template A is there twice"));
    // The first A keeps its pool, and B, registered after the clash, gets none.
    EXPECT_EQ(stage.pool->managedBlocks.size(), 1u);
    EXPECT_EQ(stage.pool->managedBlocks.count("A"), 1u);
  }
  {
    // An empty registry still gives a usable manager: the request reports an error and places
    // nothing.
    PoolStage stage([] {}, 2);
    EXPECT_EQ(stage.Spawn(*stage.starting).second, -1);
    EXPECT_TRUE(stage.log.Contains(LogLevel::Error, "No track block templates"));
  }
}

TEST(TrackBlockPool, CopyNamesLeadBackToTheirTemplate) {
  EXPECT_EQ(SpawnManager::TemplateNameOf("HurdleRow(Clone)"), "HurdleRow");
  // A copy of a copy carries the suffix twice, and both have to go. A name without the suffix
  // comes back unchanged.
  EXPECT_EQ(SpawnManager::TemplateNameOf("HurdleRow(Clone)(Clone)"), "HurdleRow");
  EXPECT_EQ(SpawnManager::TemplateNameOf("LobbyBlock"), "LobbyBlock");
}

}  // namespace
}  // namespace lr::test
