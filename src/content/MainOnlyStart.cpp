// The session pieces of a main-scene start, built as the entry scene builds them.
#include "content/MainOnlyStart.h"

#include "content/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "run/Settings.h"
#include "services/AdsManager.h"

void StartMainWithoutEntry(std::shared_ptr<lr::AudioDevice> audio) {
  lr::Engine& engine = lr::Engine::Current();
  engine.Construct([&] {
    Settings& settings = lr::GameObject::Create("Settings").AddComponent<Settings>();
    settings.floatKeyValuePairs = Settings::DefaultValues();
    settings.collectibleTicketTemplate = lr::Templates::Load("Collectibles/CollectibleTicket");
    settings.shouldCreateTickets = true;
    BuildAudioManager(std::move(audio));
    BuildMessageBox();
    AdsManager& ads = lr::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    ads.isTest = true;
    BuildScreen();
  });
  engine.LoadSceneAsync("Main");
}
