// Session pieces that both starts build the same way (the entry scene and the start straight into
// "Main"): the tuning registry with the configured list, and the ads. Content is code.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "run/Settings.h"

class AdsManager;

// Changes to the configured tuning list, for this process (the scenario runner's --tuning KEY=VALUE).
void SetTuningChanges(std::vector<Settings::KeyValuePair> changes);

// The object "Settings": the nineteen defaults with the changes, the ticket template, tickets in play.
Settings& BuildSettings();
// The object "AdsManager", serving the ad network's test units.
AdsManager& BuildAdsManager();
