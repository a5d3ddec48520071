// Track blocks in the real "Main" scene: the view builds the track ahead from the starting block and takes
// it away behind; each activation may place one ticket by distance and chance, never on the starting block,
// and the ticket goes with its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/TrackBlocks.h"
#include "platform/core/Random.h"
#include "track/CollectibleTicket.h"
#include "track/Draws.h"
#include "track/TrackStage.h"

namespace lr::test {
namespace {

class TrackBuilding : public TrackStage {};

std::vector<TrackBlock*> OutBlocks(SpawnManager& pool) {
  std::vector<TrackBlock*> out;
  for (auto& [name, entries] : pool.managedBlocks)
    for (auto& entry : entries)
      if (entry.spawned) out.push_back(entry.block.Get());
  std::sort(out.begin(), out.end(), [](TrackBlock* a, TrackBlock* b) {
    return a->GetTransform().Position().z < b->GetTransform().Position().z;
  });
  return out;
}

TEST_F(TrackBuilding, ViewBuildsAContinuousTrackAheadAndTakesItAwayBehind) {
  StartMain();
  Frames(60);  // one block more after each physics step, until the view's reach is covered
  const std::vector<TrackBlock*> ahead = OutBlocks(pool());
  ASSERT_GE(ahead.size(), 4u);
  // Each block starts where the one before it ends, starting at the lobby block's creation point; no
  // template follows itself.
  EXPECT_EQ(ahead.front()->GetTransform().Position(), Vec3(0, 0, 20));
  for (std::size_t i = 1; i < ahead.size(); ++i) {
    EXPECT_EQ(ahead[i]->GetTransform().Position(), ahead[i - 1]->creationPoint->GetTransform().Position());
    EXPECT_NE(ahead[i]->GetGameObject().Name(), ahead[i - 1]->GetGameObject().Name());
  }
  EXPECT_GE(ahead.back()->creationPoint->GetTransform().Position().z, 150.0f) << "the track reaches well ahead";
  ASSERT_NE(engine.ActiveScene().Find("LobbyBlock"), nullptr);

  // Far along the track: the view has left the starting block and the first pooled ones.
  TrackBlock* first = ahead.front();
  for (float z = 0; z <= 120.0f; z += 0.5f) {
    MovePlayer({0, 1, z});
    Frames(1);
  }
  EXPECT_EQ(engine.ActiveScene().Find("LobbyBlock"), nullptr) << "the starting block is destroyed, not pooled";
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  const std::vector<TrackBlock*> now = OutBlocks(pool());
  ASSERT_FALSE(now.empty());
  EXPECT_GE(now.front()->creationPoint->GetTransform().Position().z, 120.0f - 14.0f);
  EXPECT_GE(now.back()->creationPoint->GetTransform().Position().z, 120.0f + 150.0f);
}

TEST_F(TrackBuilding, BlockWithoutCanCreateNewDoesNotExtendTheTrack) {
  StartMain();
  ClearTrack();
  struct Case {
    bool canCreateNew;
    std::size_t blocksOut;
  };
  float z = 1000.0f;
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    TrackBlock& block = Place("WallTurns", {0, 0, z});
    block.canCreateNew = c.canCreateNew;
    // The view's box reaches into the block and stops short of its far end.
    GameObject& view = *engine.ActiveScene().Find("GameView");
    view.GetTransform().SetPosition({0, 1, z - 150.0f});
    MovePlayer({2.75f, 1, z - 150.0f});
    view.SetActive(true);
    Frames(3);
    EXPECT_EQ(OutBlocks(pool()).size(), c.blocksOut) << "canCreateNew " << c.canCreateNew;
    if (c.canCreateNew) {
      EXPECT_EQ(OutBlocks(pool()).back()->GetTransform().Position(), Vec3(0, 0, z + 40.0f));
    }
    ClearTrack();
    z += 1000.0f;
  }
}

struct TicketCase {
  std::string Name;
  bool ticketsInPlay;
  float distanceDelta, chance, distanceBefore;
  std::function<bool(float)> draw;  // wanted of the block's first draw
  bool placed;
  float distanceAfter;
};

void PrintTo(const TicketCase& c, std::ostream* os) { *os << c.Name; }

class TicketPlacement : public TrackStage, public ::testing::WithParamInterface<TicketCase> {};

TEST_P(TicketPlacement, ByDistanceAndChance) {
  const TicketCase& c = GetParam();
  StartMain();
  ClearTrack();
  Settings::Instance()->shouldCreateTickets = c.ticketsInPlay;
  Tune(SettingsKey::CollectibleTicketDistanceDelta, c.distanceDelta);
  Tune(SettingsKey::CollectibleTicketRandomChance, c.chance);
  run().distanceSinceLastTicket = c.distanceBefore;
  pool().managedBlocks.at("HurdleRow")[0].block->SetRandom(
      Random(SeedWhere([&](Random& r) { return c.draw(r.Value()); })));
  TrackBlock& block = Place("HurdleRow", {0, 0, 500});
  Frames(16);  // past the 0.1 s wait
  EXPECT_EQ(run().distanceSinceLastTicket, c.distanceAfter);
  ASSERT_EQ(block.createdTicket != nullptr, c.placed);
  if (c.placed) {
    const Transform& ticket = block.createdTicket->GetTransform();
    EXPECT_EQ(ticket.Parent(), &block.collectibleTicketParent->GetTransform());
    // Read after the block was moved into place.
    EXPECT_EQ(ticket.Position(), block.collectibleTicketParent->GetTransform().Position());
    EXPECT_GT(ticket.Position().z, 500.0f);
    EXPECT_EQ(ticket.Owner().Name(), "CollectibleTicket(Clone)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TicketPlacement,
    ::testing::Values(
        TicketCase{"CertainAtTheThreshold", true, 1000, 1.0f, 1000, [](float) { return true; }, true, 0},
        TicketCase{"CertainAboveOne", true, 1000, 5.0f, 4000, [](float) { return true; }, true, 0},
        TicketCase{"JustShortOfTheThreshold", true, 1000, 1.0f, 999.5f, [](float) { return true; }, false, 999.5f},
        TicketCase{"TicketsNotInPlay", false, 1000, 1.0f, 5000, [](float) { return true; }, false, 5000},
        TicketCase{"DrawAboveTheChance", true, 100, 0.5f, 200, [](float r) { return r > 0.5f; }, false, 200},
        TicketCase{"DrawWithinTheChance", true, 100, 0.5f, 200, [](float r) { return r <= 0.5f; }, true, 0}),
    [](const auto& c) { return c.param.Name; });

class TicketLifetime : public TrackStage {
 protected:
  void SetUp() override {
    StartMain();
    ClearTrack();
    Tune(SettingsKey::CollectibleTicketDistanceDelta, 100);
    Tune(SettingsKey::CollectibleTicketRandomChance, 1);
  }
};

TEST_F(TicketLifetime, StartingBlockNeverGetsOne) {
  run().distanceSinceLastTicket = 1e6f;
  GameObject* lobby = nullptr;
  engine.Construct([&] { lobby = &BuildLobbyBlock(engine.ActiveScene().Find("Track")->GetTransform()); });
  Frames(64);
  EXPECT_EQ(lobby->GetComponent<TrackBlock>()->createdTicket, nullptr);
  EXPECT_EQ(run().distanceSinceLastTicket, 1e6f);
}

TEST_F(TicketLifetime, OneDrawPerActivation) {
  run().distanceSinceLastTicket = 0;
  TrackBlock& block = Place("BoardRow", {0, 0, 500});
  Frames(20);
  // The threshold is passed while the block is out: it waits for its next activation.
  run().distanceSinceLastTicket = 150;
  Frames(64);
  EXPECT_EQ(block.createdTicket, nullptr);
  Return(block);
  TrackBlock& again = Place("BoardRow", {0, 0, 600});
  ASSERT_EQ(&again, &block);
  Frames(16);
  EXPECT_NE(block.createdTicket, nullptr);
}

TEST_F(TicketLifetime, TicketGoesWithItsBlockAndTheNextActivationDecidesAfresh) {
  run().distanceSinceLastTicket = 150;
  TrackBlock& block = Place("Slalom", {0, 0, 500});
  Frames(16);
  ASSERT_NE(block.createdTicket, nullptr);
  const Ref<CollectibleTicket> ticket = block.createdTicket;
  Return(block);
  EXPECT_EQ(block.createdTicket, nullptr);
  Frames(1);
  EXPECT_EQ(ticket, nullptr) << "destroyed at the end of the frame";
  EXPECT_FALSE(pool().managedBlocks.at("Slalom")[0].spawned);

  // The placement reset the distance: the same copy comes out without a ticket, then with one.
  ASSERT_EQ(&Place("Slalom", {0, 0, 600}), &block);
  Frames(16);
  EXPECT_EQ(block.createdTicket, nullptr);
  Return(block);
  run().distanceSinceLastTicket = 100;
  Place("Slalom", {0, 0, 700});
  Frames(16);
  ASSERT_NE(block.createdTicket, nullptr);
  EXPECT_NE(block.createdTicket, ticket);
}

TEST_F(TicketLifetime, BlockReturnedDuringTheWaitPlacesNothing) {
  run().distanceSinceLastTicket = 150;
  TrackBlock& block = Place("MixedLanes", {0, 0, 500});
  Frames(4);
  Return(block);
  Frames(64);
  EXPECT_EQ(block.createdTicket, nullptr);
  EXPECT_EQ(run().distanceSinceLastTicket, 150);
}

}  // namespace
}  // namespace lr::test
