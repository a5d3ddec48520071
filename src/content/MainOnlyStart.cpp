// The session pieces of a main-scene start, built as the entry scene builds them.
#include "content/MainOnlyStart.h"

#include "content/Screen.h"
#include "content/SessionPieces.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void StartMainWithoutEntry(std::shared_ptr<lr::AudioDevice> audio) {
  lr::Engine& engine = lr::Engine::Current();
  engine.Construct([&] {
    BuildSettings();
    BuildAudioManager(std::move(audio));
    BuildMessageBox();
    BuildAdsManager();
    BuildScreen();
  });
  // The entry scene's game manager asks for this on the usual start; a run keeps the screen on either way.
  lr::Application::SetKeepScreenAwake(true);
  engine.LoadSceneAsync("Main");
}
