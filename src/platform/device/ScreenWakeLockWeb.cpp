// The browser's screen wake lock, taken while the game wants the screen on and the page is shown.
#include <emscripten.h>

#include "platform/core/Engine.h"
#include "platform/device/DevicePlatform.h"
#include "platform/device/ScreenWakeLock.h"

namespace lr {

namespace {

// The lock's state lives on the module: the wish, the lock held, and whether a request is under way. A
// refused request (no user gesture yet, battery saving) is tried again at the next showing of the page or
// change of the wish, not every frame.
EM_JS(void, lr_wake_lock_want, (int want), {
  const s = Module.lrWakeLock || (Module.lrWakeLock = {want: false, lock: null, asking: false});
  s.want = want !== 0;
  if (!navigator.wakeLock || typeof navigator.wakeLock.request !== "function") return;
  if (!s.update) {
    s.update = () => {
      if (s.want && !s.lock && !s.asking && document.visibilityState === "visible") {
        s.asking = true;
        navigator.wakeLock.request("screen").then((lock) => {
          s.asking = false;
          if (!s.want) { lock.release().catch(() => {}); return; }
          s.lock = lock;
          lock.addEventListener("release", () => { if (s.lock === lock) s.lock = null; });
        }, () => { s.asking = false; });
      } else if (!s.want && s.lock) {
        const lock = s.lock;
        s.lock = null;
        lock.release().catch(() => {});
      }
    };
    document.addEventListener("visibilitychange", s.update);
  }
  s.update();
});

EM_JS(int, lr_wake_lock_held, (), {
  return Module.lrWakeLock && Module.lrWakeLock.lock ? 1 : 0;
});

int wished = -1;

// Twice a second, and whenever the page shows again: cheap, and no host has to remember it.
EM_JS(void, lr_wake_lock_watch, (), {
  if (Module.lrWakeLockWatch) return;
  Module.lrWakeLockWatch = setInterval(() => Module["_lr_wake_lock_follow"](), 500);
  document.addEventListener("visibilitychange", () => Module["_lr_wake_lock_follow"]());
});

}  // namespace

void HoldScreenAwake(bool hold) {
  if (wished == static_cast<int>(hold)) return;
  wished = hold ? 1 : 0;
  lr_wake_lock_want(wished);
}

bool ScreenAwakeHeld() { return lr_wake_lock_held() != 0; }

void device_platform::StartFollowingScreenWish() { lr_wake_lock_watch(); }

}  // namespace lr

extern "C" EMSCRIPTEN_KEEPALIVE void lr_wake_lock_follow() {
  lr::HoldScreenAwake(lr::Engine::HasCurrent() && lr::Engine::Current().KeepScreenAwake());
}
