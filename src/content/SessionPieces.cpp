// The tuning registry's configured list and the ads, as the scenes build them.
#include "content/SessionPieces.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "services/AdsManager.h"

namespace {

std::vector<Settings::KeyValuePair>& Changes() {
  static std::vector<Settings::KeyValuePair> changes;
  return changes;
}

}  // namespace

void SetTuningChanges(std::vector<Settings::KeyValuePair> changes) { Changes() = std::move(changes); }

Settings& BuildSettings() {
  Settings& settings = lr::GameObject::Create("Settings").AddComponent<Settings>();
  settings.floatKeyValuePairs = Settings::DefaultValues();
  for (const Settings::KeyValuePair& change : Changes())
    for (Settings::KeyValuePair& pair : settings.floatKeyValuePairs)
      if (pair.key == change.key) pair.value = change.value;
  settings.collectibleTicketTemplate = lr::Templates::Load("Collectibles/CollectibleTicket");
  settings.shouldCreateTickets = true;
  return settings;
}

AdsManager& BuildAdsManager() {
  AdsManager& ads = lr::GameObject::Create("AdsManager").AddComponent<AdsManager>();
  // The network's test units serve this build; the scene's own ids stay for a release that turns isTest off.
  ads.isTest = true;
  ads.rewardID = {"lanerunner-rewarded-android", "lanerunner-rewarded-ios"};
  ads.interstitialID = {"lanerunner-interstitial-android", "lanerunner-interstitial-ios"};
  return ads;
}
