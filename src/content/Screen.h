// Builders of the persistent screen and its companions: the screen (UI_Manager with every panel, the HUD,
// the gauge, the leaderboard and the logo), the message box (MassageBoxManager on a canvas above the
// screen) and the sound player (AudioManager with one source per sound). Call them inside a scene's
// builder (or lr::Engine::Construct), so the fields are set before the components' creation steps run.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/core/GameObject.h"

class AudioManager;

// The screen's reference size: every rectangle is laid out for it and scaled, keeping its proportions,
// to the largest portrait frame that fits the window.
inline constexpr float ScreenReferenceWidth = 1080.0f;
inline constexpr float ScreenReferenceHeight = 1920.0f;

// The object "UI_Manager" with its canvas and all panels, every panel hidden. Registers the row template
// "UI/LeaderBoardItem" on the current engine if it isn't there yet.
lr::GameObject& BuildScreen(lr::Transform* parent = nullptr);

// The object "MassageBoxManager": its own canvas drawn above the screen, the background and the box
// hidden until a message is shown; its animations play on unscaled time, so they run while paused.
lr::GameObject& BuildMessageBox(lr::Transform* parent = nullptr);

// The object "AudioManager" with one audio source per sound, each holding the synthesised clip of the
// same name, and the playlist in the order of the sound names.
AudioManager& BuildAudioManager(std::shared_ptr<lr::AudioDevice> device, lr::Transform* parent = nullptr);
