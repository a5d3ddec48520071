// The tuning registry.
#include "run/Settings.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

// The name under which the backend serves each key's value: the keys follow the record's table.
constexpr std::string_view KeyName(SettingsKey key) {
  return GameData::kSettingFloats[static_cast<std::size_t>(key)].Name;
}

constexpr float GameData::SettingData::*MemberFor(SettingsKey key) {
  return GameData::kSettingFloats[static_cast<std::size_t>(key)].Member;
}

// The record's floats by key.
std::array<float, SettingsKeyCount> ValuesByKey(const GameData::SettingData& d) {
  std::array<float, SettingsKeyCount> values{};
  for (int k = 0; k < SettingsKeyCount; ++k) values[k] = d.*MemberFor(static_cast<SettingsKey>(k));
  return values;
}

// Which remote values would leave the run undefined, and why; empty when the record can be used.
std::string RefusalReason(const GameData::SettingData& d) {
  for (const GameData::SettingFloat& entry : GameData::kSettingFloats)
    if (!std::isfinite(d.*entry.Member)) return std::string(entry.Name) + " is not a finite number";
  // The percentage is a logarithm to this base: base 1 or below has no value.
  if (!(d.MovementBaseLog > 1.0f)) return "MovementBaseLog is not above 1";
  // Durations, speeds and distances run backwards when negative (a jump that never lands, a slide that
  // never ends); zero is taken as it comes, except below.
  const struct {
    const char* name;
    float value;
  } nonNegative[] = {{"DeltaSwipeDistance", d.DeltaSwipeDistance},
                     {"TimeToStart", d.TimeToStart},
                     {"TrackOffset", d.TrackOffset},
                     {"RagdollImpulseForce", d.RagdollImpulseForce},
                     {"MovementSpeed", d.MovementSpeed},
                     {"MovementMaxPercentage", d.MovementMaxPercentage},
                     {"JumpSpeed", d.JumpSpeed},
                     {"JumpHeight", d.JumpHeight},
                     {"SlidTime", d.SlidTime},
                     {"TurnSpeed", d.TurnSpeed},
                     {"StepJumpingDecrementDelta", d.StepJumpingDecrementDelta},
                     {"StepJumpingIcrementDelta", d.StepJumpingIcrementDelta},
                     {"EnemyObstacleStartingDistance", d.EnemyObstacleStartingDistance},
                     {"EnemyObstacleLaunchingDistance", d.EnemyObstacleLaunchingDistance},
                     {"CollectibleTicketDistanceDelta", d.CollectibleTicketDistanceDelta}};
  for (const auto& entry : nonNegative)
    if (entry.value < 0.0f) return std::string(entry.name) + " is negative";
  // A lane change or a jump at speed 0 never arrives and never lands, and a jump of no height has no
  // fraction of its height to animate: these must be above 0.
  const struct {
    const char* name;
    float value;
  } positive[] = {{"JumpSpeed", d.JumpSpeed}, {"JumpHeight", d.JumpHeight}, {"TurnSpeed", d.TurnSpeed}};
  for (const auto& entry : positive)
    if (!(entry.value > 0.0f)) return std::string(entry.name) + " is not above 0";
  return {};
}

}  // namespace

Settings::Settings() { Reset(); }

std::optional<SettingsKey> Settings::KeyNamed(std::string_view name) {
  for (int i = 0; i < SettingsKeyCount; ++i)
    if (KeyName(static_cast<SettingsKey>(i)) == name) return static_cast<SettingsKey>(i);
  return std::nullopt;
}

std::vector<Settings::KeyValuePair> Settings::DefaultValues() {
  return {{SettingsKey::DeltaSwipeDistance, 25.0f},
          {SettingsKey::TimeToStart, 2.0f},
          {SettingsKey::TrackOffset, 2.75f},
          {SettingsKey::RagdollImpulseForce, 10000.0f},
          {SettingsKey::MovementSpeed, 10.0f},
          {SettingsKey::MovementBaseLog, 100.0f},
          {SettingsKey::MovementMaxPercentage, 3.0f},
          {SettingsKey::JumpSpeed, 10.0f},
          {SettingsKey::JumpHeight, 2.8f},
          {SettingsKey::SlidTime, 0.75f},
          {SettingsKey::TurnSpeed, 14.0f},
          {SettingsKey::StepJumpingMin, 0.3f},
          {SettingsKey::StepJumpingMax, 0.7f},
          {SettingsKey::StepJumpingIcrementDelta, 0.075f},
          {SettingsKey::StepJumpingDecrementDelta, 0.5f},
          {SettingsKey::EnemyObstacleStartingDistance, 28.0f},
          {SettingsKey::EnemyObstacleLaunchingDistance, 8.0f},
          {SettingsKey::CollectibleTicketDistanceDelta, 1000.0f},
          {SettingsKey::CollectibleTicketRandomChance, 1.0f}};
}

void Settings::Reset() {
  floatKeyValuePairs = DefaultValues();
  collectibleTicketTemplate.reset();
  if (lr::Engine::HasCurrent()) collectibleTicketTemplate = lr::Templates::Load("Collectibles/CollectibleTicket");
}

float Settings::Value(SettingsKey key) {
  if (const Settings* settings = Instance()) return settings->GetFloatValue(key);
  static bool told = false;
  if (!told) {
    told = true;
    lr::Log::Info("Settings: no tuning registry; the run uses the default tuning values");
  }
  for (const KeyValuePair& pair : DefaultValues())
    if (pair.key == key) return pair.value;
  return 0.0f;
}

float Settings::GetFloatValue(SettingsKey key) const {
  const auto it = settingsDict.find(key);
  if (it == settingsDict.end()) {
    lr::Log::Error("Settings: no tuning value under key " + std::to_string(static_cast<int>(key)));
    return 0.0f;
  }
  return it->second;
}

void Settings::SetFloatKey(SettingsKey key, float value) { settingsDict[key] = value; }

bool Settings::SetSettingsFromRemote(const GameData::SettingData& data) {
  if (const std::string reason = RefusalReason(data); !reason.empty()) {
    lr::Log::Error("Settings: the backend's tuning values were refused (" + reason + "); the current ones stay");
    return false;
  }
  settingsDict.clear();
  serverUrl = data.ServerUrl;
  const auto values = ValuesByKey(data);
  for (int i = 0; i < SettingsKeyCount; ++i) settingsDict[static_cast<SettingsKey>(i)] = values[i];
  return true;
}

void Settings::OnCreate() {
  // A second copy (the entry scene loaded again) goes before reading its list, so the registry keeps the
  // values fetched earlier.
  ClaimInstance();
  if (!IsInstance()) return;
  settingsDict.clear();
  for (const KeyValuePair& pair : floatKeyValuePairs) settingsDict.insert_or_assign(pair.key, pair.value);
}

void Settings::OnStart() {
  if (!IsInstance()) return;
  lr::KeepAcrossSceneLoads(GetGameObject());
}
