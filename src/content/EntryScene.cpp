// The entry scene: every session component on an object of its own, so that a return to this scene can
// destroy them one by one while the screen, which the first entry scene brought, stays.
#include "content/EntryScene.h"

#include <utility>

#include "content/Screen.h"
#include "content/SessionPieces.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/RenderEnvironment.h"
#include "run/Settings.h"
#include "platform/signin/AppleSignIn.h"
#include "services/AdsManager.h"
#include "services/AppleLogin.h"
#include "services/Authentication.h"
#include "session/EntryManager.h"
#include "session/GameManager.h"

namespace {

// The entry scene shows only the screen: a calm backdrop behind its panels.
lr::RenderSettings EntryBackdrop() {
  lr::RenderSettings look;
  look.ClearColour = {0.11f, 0.16f, 0.30f, 1.0f};
  look.Fog = false;
  return look;
}

void BuildEntry(const std::shared_ptr<lr::AudioDevice>& audio) {
  lr::GameObject::Create("Environment").AddComponent<lr::RenderEnvironment>(EntryBackdrop());

  lr::GameObject::Create("GameManager").AddComponent<GameManager>();
  lr::GameObject::Create("EntryManager").AddComponent<EntryManager>();

  BuildSettings();

  BuildAudioManager(audio);
  BuildMessageBox();

  BuildAdsManager();

  BuildScreen();
  lr::GameObject::Create("Authentication").AddComponent<Authentication>();
  // Where the platform offers the account sign-in (the settings turn it on), its panel is one more way in.
  // The session's own start runs as well: whichever login answers first moves the screen on.
  if (lr::AppleSignInManager::Options().Enabled) lr::GameObject::Create("AppleLogin").AddComponent<AppleLogin>();
}

}  // namespace

void RegisterEntryScene(std::shared_ptr<lr::AudioDevice> audio) {
  lr::Engine::Current().RegisterScene("Entry", [audio = std::move(audio)](lr::Scene&) { BuildEntry(audio); });
}
