// Keeping the screen on while the game asks for it (Application::SetKeepScreenAwake). The window host on
// the desktop does this through SDL's screen saver switch. In the browser the installed device services
// follow the current engine's wish by themselves (twice a second and when the page shows again) and hold
// the browser's screen wake lock where it has one; HoldScreenAwake is there for a host that knows sooner.
// Main thread only.
#pragma once

namespace lr {

// Cheap when the wish has not changed. The browser drops the lock whenever the page is hidden; it is taken
// again when the page shows while the wish lasts.
void HoldScreenAwake(bool hold);
// Whether a lock is held right now (false where there is no wake lock, or the browser refused it).
bool ScreenAwakeHeld();

}  // namespace lr
