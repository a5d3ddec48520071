// The main scene "Main": the lobby block and the pooled track, the referee, the lobby and follower cameras,
// the follower and view objects, the run's managers and the player's figure. Content is code.
#pragma once

// Registers "Main" with the current engine, and the track block templates it uses.
void RegisterMainScene();
