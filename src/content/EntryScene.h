// The entry scene "Entry": the session components (profile and scene flow, login flow, tuning registry,
// sound player, message box, ads, the screen and the game-services session). Content is code.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"

// Registers "Entry" with the current engine; its sounds play on the given device. The ticket template is
// registered by its own content file and only looked up here.
void RegisterEntryScene(std::shared_ptr<lr::AudioDevice> audio);
