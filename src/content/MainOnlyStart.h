// A start straight into the main scene, for tests and the scenario runner: the session pieces a run
// needs on screen (tuning registry, sound player, message box, ads, the screen) without the login and
// scene flow, so a run starts with no backend and spends no energy. Content is code.
#pragma once

#include <memory>

namespace lr {
class AudioDevice;
}

// Builds those pieces in the active scene (they keep themselves across loads) and loads "Main", which
// must be registered. Call it on the current engine before its first frame.
void StartMainWithoutEntry(std::shared_ptr<lr::AudioDevice> audio);
