// A headless demo of the engine: scenes, routines, templates, singletons and preferences, reported as it
// runs. Uses the platform layer only.
#pragma once

#include <memory>

namespace lr {
class AudioDevice;
}

namespace lr::demo {

struct DemoOptions {
  // End with the backend calls of the start-up (ConnectionManager must be configured).
  bool Online = false;
  // Quit the application once every stage has run (headless); a window stays open until closed.
  bool QuitWhenDone = true;
  // Where the music plays; none plays nothing.
  std::shared_ptr<AudioDevice> Audio;
};

// Registers the demo's scenes and templates with the current engine.
void RegisterDemo(DemoOptions options);
// True once the demo has gone through all its stages.
bool DemoFinished();
// False when the online stage ran and the backend could not be used.
bool DemoOnlineSucceeded();

}  // namespace lr::demo
