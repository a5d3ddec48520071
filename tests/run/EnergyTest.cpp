// Starting a run against the profile: spending energy, the messages when there is none or the backend
// can't be reached, and the report of a lost run when the main scene goes.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "run/RunFixture.h"
#include "session/GameManager.h"
#include "ui/MassageBoxManager.h"

namespace lr::test {
namespace {

class Energy : public RunFixture {
 protected:
  void SetUp() override {
    StartMain(true, true);
    ASSERT_FALSE(messages().IsShowingMassageBox());
  }
  GameManager& profile() { return *GameManager::Instance(); }
  MassageBoxManager& messages() { return *MassageBoxManager::Instance(); }
  void Reload() {
    const Ref<Player> old = Player::Instance();
    engine.LoadSceneAsync("Main");
    ASSERT_TRUE(RunUntil([&] { return !old && Player::Instance(); }, 10));
    Frames(1);
  }
};

TEST_F(Energy, WithoutEnergyTheMessageComesAndTheRunStaysInTheLobby) {
  profile().SetPlayerEnergy(0);
  run().Play();
  EXPECT_TRUE(messages().IsShowingMassageBox());
  Frames(30);
  EXPECT_EQ(run().State(), RunState::Lobby);
  EXPECT_EQ(profile().PlayerEnergy(), 0);
}

TEST_F(Energy, OneUnitIsSpentAndAFailedUpdateLeavesTheRunVerifying) {
  profile().SetPlayerEnergy(1);
  run().Play();
  EXPECT_EQ(run().State(), RunState::Verifying);
  EXPECT_EQ(profile().PlayerEnergy(), 0);
  // Not logged in: the update fails, the connection message comes and the energy is not given back.
  ASSERT_TRUE(RunUntil([&] { return messages().IsShowingMassageBox(); }, 400));
  Frames(10);
  EXPECT_EQ(run().State(), RunState::Verifying);
  EXPECT_EQ(profile().PlayerEnergy(), 0);
}

TEST_F(Energy, UnlimitedEnergyStartsTheIntroAtOnceAndSpendsNothing) {
  profile().SetPlayerEnergy(0);
  profile().SetUnlimitedEnergy(true);
  run().Play();
  EXPECT_EQ(run().State(), RunState::Intro);
  EXPECT_EQ(profile().PlayerEnergy(), 0);
  EXPECT_FALSE(messages().IsShowingMassageBox());
}

TEST_F(Energy, OnlyALostRunAddsItsCountersToTheProfileWhenTheSceneGoes) {
  struct Case {
    RunState left;
    int addedBalls, addedTickets;
  };
  for (const Case c : {Case{RunState::Paused, 0, 0}, Case{RunState::Running, 0, 0}, Case{RunState::Over, 5, 2}}) {
    const int balls = profile().TotalCollectedBalls(), tickets = profile().TotalCollectedTickets();
    run().SetCurrentCollectedBalls(5);
    run().SetCurrentCollectedTickets(2);
    run().SetState(c.left);
    Reload();
    EXPECT_EQ(profile().TotalCollectedBalls(), balls + c.addedBalls) << "left in " << static_cast<int>(c.left);
    EXPECT_EQ(profile().TotalCollectedTickets(), tickets + c.addedTickets) << "left in " << static_cast<int>(c.left);
    EXPECT_EQ(run().CurrentCollectedBalls(), 0);
  }
}

}  // namespace
}  // namespace lr::test
