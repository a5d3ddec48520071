// Keeping the screen on while the game asks for it (Application::SetKeepScreenAwake). The window host on
// the desktop does this through SDL's screen saver switch; the web host calls HoldScreenAwake each frame
// with the engine's wish, and this holds the browser's screen wake lock where the browser has one.
// Main thread only.
#pragma once

namespace lr {

// Cheap when the wish has not changed. The browser drops the lock whenever the page is hidden; it is taken
// again when the page shows while the wish lasts.
void HoldScreenAwake(bool hold);
// Whether a lock is held right now (false where there is no wake lock, or the browser refused it).
bool ScreenAwakeHeld();

}  // namespace lr
