// The run's tuning values that the settings call serves: the defaults of the nineteen floats by name, the
// web-site address, and the checks a value must pass before it is stored. The names and where each value
// goes in the wire record come from GameData::kSettingFloats.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "GameData/SettingData.h"

namespace backend {

struct FloatTuningKey {
  std::string_view Name;
  float Default;
};

// The seed value of each tuning name; nothing depends on the order of the rows.
inline constexpr std::array<FloatTuningKey, 19> kFloatTuningKeys{{
    {"DeltaSwipeDistance", 25.0f},
    {"TimeToStart", 2.0f},
    {"TrackOffset", 2.75f},
    {"RagdollImpulseForce", 10000.0f},
    {"MovementSpeed", 10.0f},
    {"MovementBaseLog", 100.0f},
    {"MovementMaxPercentage", 3.0f},
    {"JumpSpeed", 10.0f},
    {"JumpHeight", 2.8f},
    {"SlidTime", 0.75f},
    {"TurnSpeed", 14.0f},
    {"StepJumpingMin", 0.3f},
    {"StepJumpingMax", 0.7f},
    {"StepJumpingIcrementDelta", 0.075f},
    {"StepJumpingDecrementDelta", 0.5f},
    {"EnemyObstacleStartingDistance", 28.0f},
    {"EnemyObstacleLaunchingDistance", 8.0f},
    {"CollectibleTicketDistanceDelta", 1000.0f},
    {"CollectibleTicketRandomChance", 1.0f},
}};

namespace detail {
constexpr bool SameNames() {
  for (const GameData::SettingFloat& field : GameData::kSettingFloats) {
    int found = 0;
    for (const FloatTuningKey& key : kFloatTuningKeys) found += key.Name == field.Name ? 1 : 0;
    if (found != 1) return false;
  }
  return kFloatTuningKeys.size() == GameData::kSettingFloats.size();
}
}  // namespace detail
static_assert(detail::SameNames(), "every tuning value of the wire record needs exactly one default here");

// The address of the game's web site (not of this server); empty means none.
inline constexpr std::string_view kServerUrlKey = "ServerUrl";

// True for the nineteen float names and ServerUrl (exact, case-sensitive).
bool IsTuningKey(std::string_view key);
bool IsFloatTuningKey(std::string_view key);

// The shortest text that reads back as the same float ("2.8", not "2.7999999523").
std::string FormatTuningFloat(float value);
// The whole text must be one finite decimal number that fits a float.
std::optional<float> ParseTuningFloat(std::string_view text);

struct TuningValueCheck {
  std::optional<std::string> Value;  // the canonical stored text when the value is acceptable
  std::string Error;                 // why it is not, otherwise
};

// Checks `text` as the value of `key`: a finite float for the nineteen (a log base above 1, a chance within
// 0..1, since the game divides by the logarithm and draws against the chance), any single-line text for ServerUrl.
TuningValueCheck CheckTuningValue(std::string_view key, std::string_view text);

}  // namespace backend
