// The tuning values that the backend serves; the floats carry the names and order of the
// game's tuning keys. Part of the wire library: depends on nothing of the game or the engine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GameData {

// Members in the order they are written to JSON.
struct SettingData {
    std::int32_t Id = 0;                   // the backend's own number; not read by the game
    std::optional<std::string> ServerUrl;  // the game's web site, not the backend's address
    float DeltaSwipeDistance = 0.0F;
    float TimeToStart = 0.0F;
    float TrackOffset = 0.0F;
    float RagdollImpulseForce = 0.0F;
    float MovementSpeed = 0.0F;
    float MovementBaseLog = 0.0F;
    float MovementMaxPercentage = 0.0F;
    float JumpSpeed = 0.0F;
    float JumpHeight = 0.0F;
    float SlidTime = 0.0F;
    float TurnSpeed = 0.0F;
    float StepJumpingMin = 0.0F;
    float StepJumpingMax = 0.0F;
    float StepJumpingIcrementDelta = 0.0F;
    float StepJumpingDecrementDelta = 0.0F;
    float EnemyObstacleStartingDistance = 0.0F;
    float EnemyObstacleLaunchingDistance = 0.0F;
    float CollectibleTicketDistanceDelta = 0.0F;
    float CollectibleTicketRandomChance = 0.0F;

    bool operator==(const SettingData&) const = default;
};

// One tuning value: its name (in JSON and in the backend's tuning table) and its member.
struct SettingFloat {
    std::string_view Name;
    float SettingData::*Member;
};

// The nineteen tuning values by name, the one table through which the JSON form, the backend's tuning
// table and its settings answer find each value; its order is only the order they are written in.
inline constexpr std::array<SettingFloat, 19> kSettingFloats{{
    {"DeltaSwipeDistance", &SettingData::DeltaSwipeDistance},
    {"TimeToStart", &SettingData::TimeToStart},
    {"TrackOffset", &SettingData::TrackOffset},
    {"RagdollImpulseForce", &SettingData::RagdollImpulseForce},
    {"MovementSpeed", &SettingData::MovementSpeed},
    {"MovementBaseLog", &SettingData::MovementBaseLog},
    {"MovementMaxPercentage", &SettingData::MovementMaxPercentage},
    {"JumpSpeed", &SettingData::JumpSpeed},
    {"JumpHeight", &SettingData::JumpHeight},
    {"SlidTime", &SettingData::SlidTime},
    {"TurnSpeed", &SettingData::TurnSpeed},
    {"StepJumpingMin", &SettingData::StepJumpingMin},
    {"StepJumpingMax", &SettingData::StepJumpingMax},
    {"StepJumpingIcrementDelta", &SettingData::StepJumpingIcrementDelta},
    {"StepJumpingDecrementDelta", &SettingData::StepJumpingDecrementDelta},
    {"EnemyObstacleStartingDistance", &SettingData::EnemyObstacleStartingDistance},
    {"EnemyObstacleLaunchingDistance", &SettingData::EnemyObstacleLaunchingDistance},
    {"CollectibleTicketDistanceDelta", &SettingData::CollectibleTicketDistanceDelta},
    {"CollectibleTicketRandomChance", &SettingData::CollectibleTicketRandomChance},
}};

}  // namespace GameData
