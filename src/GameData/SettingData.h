// The tuning values that the backend serves; the floats carry the names and order of the
// game's tuning keys. Part of the wire library: depends on nothing of the game or the engine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GameData {

// The nineteen tuning values, the one list of their names: X(Name) for each, in the order they are written
// to JSON. It declares the record's members and the table below, and the game's tuning keys are made from
// it too, so a name is spelled here only.
#define LR_TUNING_FLOATS(X)                                                                               \
    X(DeltaSwipeDistance) X(TimeToStart) X(TrackOffset) X(RagdollImpulseForce) X(MovementSpeed)            \
    X(MovementBaseLog) X(MovementMaxPercentage) X(JumpSpeed) X(JumpHeight) X(SlidTime) X(TurnSpeed)          \
    X(StepJumpingMin) X(StepJumpingMax) X(StepJumpingIcrementDelta) X(StepJumpingDecrementDelta)            \
    X(EnemyObstacleStartingDistance) X(EnemyObstacleLaunchingDistance) X(CollectibleTicketDistanceDelta)    \
    X(CollectibleTicketRandomChance)

// Members in the order they are written to JSON.
struct SettingData {
    std::int32_t Id = 0;                   // the backend's own number; not read by the game
    std::optional<std::string> ServerUrl;  // the game's web site, not the backend's address
#define LR_TUNING_MEMBER(name) float name = 0.0F;
    LR_TUNING_FLOATS(LR_TUNING_MEMBER)
#undef LR_TUNING_MEMBER

    bool operator==(const SettingData&) const = default;
};

// One tuning value: its name (in JSON and in the backend's tuning table) and its member.
struct SettingFloat {
    std::string_view Name;
    float SettingData::*Member;
};

// The tuning values by name, the table through which the JSON form, the backend's tuning table and its
// settings answer find each value, in the list's order.
inline constexpr auto kSettingFloats = std::to_array<SettingFloat>({
#define LR_TUNING_ENTRY(name) SettingFloat{#name, &SettingData::name},
    LR_TUNING_FLOATS(LR_TUNING_ENTRY)
#undef LR_TUNING_ENTRY
});

}  // namespace GameData
