// The run's tuning registry: nineteen floats by key, whether tickets are in play, the ticket template and the
// web site's address. Built from the list configured on the component; replaced by the backend's values at
// login. Survives scene loads. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameData/SettingData.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/Templates.h"

// One key for each tuning value of the backend's record, in the record's order (DeltaSwipeDistance is 0).
enum class SettingsKey {
#define LR_TUNING_KEY(name) name,
  LR_TUNING_FLOATS(LR_TUNING_KEY)
#undef LR_TUNING_KEY
};
inline constexpr int SettingsKeyCount = static_cast<int>(GameData::kSettingFloats.size());

class Settings : public lr::Component, public lr::DestroyingSingleton<Settings> {
 public:
  struct KeyValuePair {
    KeyValuePair(SettingsKey key, float value) : key(key), value(value) {}
    SettingsKey key;
    float value;
  };

  // A new component carries the reset configuration (see Reset).
  Settings();

  // The reset configuration: the nineteen defaults in key order and the ticket template registered under
  // "Collectibles/CollectibleTicket" (none if it is not registered yet).
  void Reset();
  static std::vector<KeyValuePair> DefaultValues();
  // The key of that name ("MovementSpeed"), or none.
  static std::optional<SettingsKey> KeyNamed(std::string_view name);

  // Set by the scene.
  bool shouldCreateTickets = false;
  std::vector<KeyValuePair> floatKeyValuePairs;
  std::optional<lr::Template> collectibleTicketTemplate;

  // A key the registry does not hold is a set-up fault: it is logged and reads as 0.
  float GetFloatValue(SettingsKey key) const;
  // The value the run uses: the registry's, or its default (see DefaultValues) while there is no registry
  // (a scene built without one), so that a missing registry never turns into a speed or distance of 0.
  static float Value(SettingsKey key);
  void SetFloatKey(SettingsKey key, float value);
  // Replaces the registry with the backend's values. A record that would leave the run undefined (a value
  // that is not finite, a logarithm base not above 1, a negative duration, speed or distance, a jump or
  // lane-change speed or a jump height of 0) is refused as a whole with one log line and the registry
  // keeps its values; the answer says whether it was taken.
  bool SetSettingsFromRemote(const GameData::SettingData& data);

  bool ShouldCreateTickets() const { return shouldCreateTickets; }
  const std::optional<lr::Template>& CollectibleTicketTemplate() const { return collectibleTicketTemplate; }
  // Missing until the first remote update.
  const std::optional<std::string>& ServerUrl() const { return serverUrl; }

  void OnCreate() override;
  void OnStart() override;

 private:
  std::map<SettingsKey, float> settingsDict;
  std::optional<std::string> serverUrl;
};
