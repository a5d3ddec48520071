// The track block templates under "TrackBlocks" and the main scene's starting block "LobbyBlock".
// Builders only: sizes, colours and placements live here.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

// Registers every block template with the current engine under "TrackBlocks/<name>".
void RegisterTrackBlockTemplates();

// The starting block under the parent: it extends the track and is destroyed, not pooled, once passed.
lr::GameObject& BuildLobbyBlock(lr::Transform& parent);
