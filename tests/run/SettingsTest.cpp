// The tuning registry: the configured list, the backend's record, records that are refused, and a second
// registry brought by a later scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "GameData/SettingData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "run/RunFixture.h"

namespace lr::test {
namespace {

// Reads the tuning registry as a whole before and after something acts on it: a record from the
// backend, a second registry, a scene reload or its own destruction. AllValues() flattens the
// registry into a vector so that entire states can be compared, and Record() supplies an
// acceptable record that the refusal test spoils one field at a time. Two tests also start a run,
// to see the figure act on the numbers. settings() dereferences the instance on each call, so the
// test that destroys the registry turns to the static Settings::Value() afterwards.
class Tuning : public RunFixture {
 protected:
  void SetUp() override { StartMain(false); }
  Settings& settings() { return *Settings::Instance(); }
};

// Every field set to a different value, one of them zero.
GameData::SettingData Record() {
  GameData::SettingData d;
  d.Id = 4;
  d.ServerUrl = "https://example.org/home";
  d.DeltaSwipeDistance = 30.0f;
  // Zero is a legal wait. It differs from the default of 2, so a registry that took zero for "not
  // set" would be caught.
  d.TimeToStart = 0.0f;
  d.TrackOffset = 3.0f;
  d.RagdollImpulseForce = 500.0f;
  d.MovementSpeed = 12.0f;
  d.MovementBaseLog = 10.0f;
  d.MovementMaxPercentage = 2.5f;
  d.JumpSpeed = 11.0f;
  d.JumpHeight = 2.6f;
  d.SlidTime = 0.8f;
  d.TurnSpeed = 15.0f;
  d.StepJumpingMin = 0.2f;
  d.StepJumpingMax = 0.8f;
  d.StepJumpingIcrementDelta = 0.1f;
  d.StepJumpingDecrementDelta = 0.4f;
  d.EnemyObstacleStartingDistance = 30.0f;
  d.EnemyObstacleLaunchingDistance = 9.0f;
  d.CollectibleTicketDistanceDelta = 500.0f;
  d.CollectibleTicketRandomChance = 0.5f;
  return d;
}

std::vector<float> AllValues(const Settings& s) {
  std::vector<float> out;
  // Relies on the keys being numbered from 0 to SettingsKeyCount - 1 without gaps; the position in
  // the vector is the key's number.
  for (int k = 0; k < SettingsKeyCount; ++k) out.push_back(s.GetFloatValue(static_cast<SettingsKey>(k)));
  return out;
}

TEST_F(Tuning, TheConfiguredListHoldsTheDefaultsInKeyOrder) {
  // Two of these numbers return in the test without a registry: 2.75 is the lane offset and 14 the
  // turn speed.
  const std::vector<float> defaults = {25, 2, 2.75f, 10000, 10, 100, 3, 10, 2.8f, 0.75f,
                                       14, 0.3f, 0.7f, 0.075f, 0.5f, 28, 8, 1000, 1};
  EXPECT_EQ(AllValues(settings()), defaults);
  EXPECT_FALSE(settings().ServerUrl().has_value());
  // Stops the test here when there is no template, because the next line dereferences the
  // optional.
  ASSERT_TRUE(settings().CollectibleTicketTemplate().has_value());
  EXPECT_EQ(settings().CollectibleTicketTemplate()->Path, "Collectibles/CollectibleTicket");
}

TEST_F(Tuning, TheBackendsRecordReplacesEveryValueZeroIncluded) {
  EXPECT_TRUE(settings().SetSettingsFromRemote(Record()));
  const std::vector<float> expected = {30, 0, 3, 500, 12, 10, 2.5f, 11, 2.6f, 0.8f,
                                       15, 0.2f, 0.8f, 0.1f, 0.4f, 30, 9, 500, 0.5f};
  EXPECT_EQ(AllValues(settings()), expected);
  EXPECT_EQ(settings().ServerUrl(), std::optional<std::string>("https://example.org/home"));
  EXPECT_TRUE(settings().ShouldCreateTickets());
  // The next action reads the new values: a lane change is now 3 wide, and the percentage has base 10.
  StartRunning();
  // The logarithm of 100 is 2 in base 10 but 1 in the default base 100, so the expected 2.0 can
  // only come from the new base. No frame runs before the check, so the distance is still exactly
  // 100.
  run().SetPassedDistance(100.0f);
  EXPECT_FLOAT_EQ(figure().GetCurrentPercentage(), 2.0f);
}

TEST_F(Tuning, EachOfTheRecordsValuesLandsUnderItsOwnKey) {
  // Which member of the record each key reads, written out here on their own: any two keys mapped the
  // wrong way round read each other's value.
  using D = GameData::SettingData;
  // A pointer to member lets one loop write the record and another read the registry through the
  // same row, so key and field cannot drift apart between the two.
  const struct {
    SettingsKey key;
    float D::*member;
  } table[] = {{SettingsKey::DeltaSwipeDistance, &D::DeltaSwipeDistance},
               {SettingsKey::TimeToStart, &D::TimeToStart},
               {SettingsKey::TrackOffset, &D::TrackOffset},
               {SettingsKey::RagdollImpulseForce, &D::RagdollImpulseForce},
               {SettingsKey::MovementSpeed, &D::MovementSpeed},
               {SettingsKey::MovementBaseLog, &D::MovementBaseLog},
               {SettingsKey::MovementMaxPercentage, &D::MovementMaxPercentage},
               {SettingsKey::JumpSpeed, &D::JumpSpeed},
               {SettingsKey::JumpHeight, &D::JumpHeight},
               {SettingsKey::SlidTime, &D::SlidTime},
               {SettingsKey::TurnSpeed, &D::TurnSpeed},
               {SettingsKey::StepJumpingMin, &D::StepJumpingMin},
               {SettingsKey::StepJumpingMax, &D::StepJumpingMax},
               {SettingsKey::StepJumpingIcrementDelta, &D::StepJumpingIcrementDelta},
               {SettingsKey::StepJumpingDecrementDelta, &D::StepJumpingDecrementDelta},
               {SettingsKey::EnemyObstacleStartingDistance, &D::EnemyObstacleStartingDistance},
               {SettingsKey::EnemyObstacleLaunchingDistance, &D::EnemyObstacleLaunchingDistance},
               {SettingsKey::CollectibleTicketDistanceDelta, &D::CollectibleTicketDistanceDelta},
               {SettingsKey::CollectibleTicketRandomChance, &D::CollectibleTicketRandomChance}};
  // A key added to the enum without a row here stops the build instead of going untested.
  static_assert(std::size(table) == SettingsKeyCount);
  // Record() would not do here: it uses 30, 500 and 0.8 twice each, so a swap within such a pair
  // would go unnoticed. The numbers below run 2, 5, 8 up to 56; even the smallest stays above 1,
  // as the logarithm's base must.
  D record;
  // Nineteen different values, each valid wherever it lands.
  for (std::size_t i = 0; i < std::size(table); ++i) record.*table[i].member = 2.0f + 3.0f * static_cast<float>(i);
  ASSERT_TRUE(settings().SetSettingsFromRemote(record));
  for (std::size_t i = 0; i < std::size(table); ++i)
    EXPECT_EQ(settings().GetFloatValue(table[i].key), 2.0f + 3.0f * static_cast<float>(i))
        << "key " << static_cast<int>(table[i].key);
}

// Refusal is all or nothing: one bad field must leave the numbers and the server address as they
// were.
TEST_F(Tuning, ARecordThatWouldLeaveTheRunUndefinedIsRefusedWhole) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(GameData::SettingData&)> spoil;
  };
  // NaN compares false with everything, so a plain "below zero" check would let it through, and
  // infinity passes such a check too. A logarithm in base 1 divides by log 1 = 0, and base 0.5
  // makes the logarithm of 100 negative, about -6.6. Zero is refused for the turn speed, jump
  // speed and jump height, although it is accepted for TimeToStart.
  const std::vector<Case> cases = {
      {"not a number", [&](GameData::SettingData& d) { d.JumpHeight = nan; }},
      {"infinite", [&](GameData::SettingData& d) { d.CollectibleTicketRandomChance = inf; }},
      {"base of 1", [](GameData::SettingData& d) { d.MovementBaseLog = 1.0f; }},
      {"base below 1", [](GameData::SettingData& d) { d.MovementBaseLog = 0.5f; }},
      {"negative duration", [](GameData::SettingData& d) { d.SlidTime = -0.1f; }},
      {"negative speed", [](GameData::SettingData& d) { d.MovementSpeed = -10.0f; }},
      {"negative wait", [](GameData::SettingData& d) { d.TimeToStart = -1.0f; }},
      // The controls freeze: the lane change never arrives, the jump never lands or has no height.
      {"no turn speed", [](GameData::SettingData& d) { d.TurnSpeed = 0.0f; }},
      {"no jump speed", [](GameData::SettingData& d) { d.JumpSpeed = 0.0f; }},
      {"no jump height", [](GameData::SettingData& d) { d.JumpHeight = 0.0f; }},
  };
  // Taken once for the whole loop: as no case may change the registry, a partly applied record
  // would show up against this snapshot.
  const std::vector<float> before = AllValues(settings());
  for (const Case& c : cases) {
    // A fresh record for each case, so that exactly one field is bad and the refusal has a single
    // cause.
    GameData::SettingData record = Record();
    c.spoil(record);
    // Created inside the loop so that it holds this case's lines alone; a refusal must log exactly
    // one error.
    LogCapture log;
    EXPECT_FALSE(settings().SetSettingsFromRemote(record)) << c.what;
    EXPECT_EQ(AllValues(settings()), before) << c.what;
    EXPECT_FALSE(settings().ServerUrl().has_value()) << c.what;
    const auto lines = log.Entries();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].Level, LogLevel::Error);
  }
}

TEST_F(Tuning, ASecondRegistryIsDestroyedAtCreationAndTheFirstKeepsItsValues) {
  ASSERT_TRUE(settings().SetSettingsFromRemote(Record()));
  Settings* first = Settings::Instance();
  GameObject* second = nullptr;
  engine.Construct([&] {
    second = &GameObject::Create("Settings (second)");
    second->AddComponent<Settings>();
  });
  // Checked before a frame runs: the second registry has to give way during its creation, and the
  // pointer must not be used once the frame has removed the object.
  EXPECT_TRUE(second->IsDestroying());
  Frames(1);
  EXPECT_EQ(Settings::Instance(), first);
  // 3.0 came with the record; a registry reset to its defaults would answer 2.75.
  EXPECT_EQ(settings().GetFloatValue(SettingsKey::TrackOffset), 3.0f);
  // A reload of the main scene keeps the registry too.
  const Ref<Player> oldFigure = Player::Instance();
  engine.LoadSceneAsync("Main");
  // The old reference turns false when its figure is destroyed. Waiting for that as well as for a
  // new instance keeps the checks from running against the old scene.
  ASSERT_TRUE(RunUntil([&] { return !oldFigure && Player::Instance(); }, 10));
  EXPECT_EQ(Settings::Instance(), first);
  EXPECT_EQ(settings().GetFloatValue(SettingsKey::MovementBaseLog), 10.0f);
}

TEST_F(Tuning, WithoutARegistryTheRunUsesTheDefaultsNotZero) {
  // Started while the registry still exists, so that its loss comes in the middle of a run.
  StartRunning();
  Destroy(settings().GetGameObject());
  Frames(1);
  ASSERT_EQ(Settings::Instance(), nullptr);
  // The figure still changes lane by the default offset at the default speed, and a jump lands.
  const Vec3 start = FigurePosition();
  // Swipe() returns right after the frame that handled the swipe, so the figure has made one step:
  // 14 / 128 = 0.109375.
  Swipe(InputManager::Direction::Right);
  EXPECT_FLOAT_EQ(FigurePosition().x, start.x + 14.0f * kFrame);
  ASSERT_TRUE(RunUntil([&] { return !figure().IsTurning(); }, 200)) << "the lane change never arrives";
  // The change must end on the lane and not a step past it: 25 steps reach about 2.73 and a 26th
  // would reach about 2.84, so the last one has to be cut short.
  EXPECT_FLOAT_EQ(FigurePosition().x, start.x + 2.75f);
  Swipe(InputManager::Direction::Up);
  EXPECT_TRUE(figure().IsJumping());
  EXPECT_TRUE(RunUntil([&] { return !figure().IsJumping(); }, 400)) << "the jump never lands";
  // The static lookup has no instance to ask here and must still answer with the default for each
  // listed key.
  for (const Settings::KeyValuePair& pair : Settings::DefaultValues())
    EXPECT_EQ(Settings::Value(pair.key), pair.value) << "key " << static_cast<int>(pair.key);
}

}  // namespace
}  // namespace lr::test
