// The run's pause from outside the screen: the back key pauses a running run and, pressed again while the
// pause message is up, resumes it as the message's accept button does; losing the application's focus
// (another window, minimised: a phone's going to the background) pauses a running run. The screen
// subscribes once; its listeners go with it. Main thread only.
#pragma once

#include "platform/core/Ref.h"

class PauseControl {
 public:
  // Subscribes to the back key and the application's focus for as long as owner lives.
  static void Listen(const lr::Object& owner);

  static void OnBackKey();
  static void OnFocusChanged(bool focused);
};
