// The game's sounds: eleven clips made by our own recipes on the synthesiser's building blocks, no sample
// files. RegisterGameSounds puts every recipe into the clip bank under its sound's name, and the game finds
// a clip there by that name (lr::ClipBank::Clip("Jump")). The same name always gives the same bytes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/audio/AudioClip.h"

// In the order of the game's sound names (ClipName).
inline constexpr std::array<std::string_view, 11> GameSoundNames{
    "Background", "Firework", "GameOver",      "Jump",           "Lobby",          "Referee",
    "Slid",       "Turn",     "BallCollected", "TicketCollected", "OnButtonTapped",
};

// Registers every recipe with lr::ClipBank; calling it again changes nothing. Clips are made on first lookup.
void RegisterGameSounds();
// The clip made by that sound's recipe, now, without the bank; none for a name that isn't a game sound.
std::optional<lr::AudioClip> SynthesizeGameSound(std::string_view name);
// The two music loops (stereo, looped by whoever plays them); everything else is a one-shot mono effect.
bool IsGameMusic(std::string_view name);
