// The anonymous game-services session: opened once when the component starts, its events logged.
// Nothing else in the game reads the session. Everything runs on the main thread.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Task.h"

class Authentication : public lr::Component {
 public:
  void OnStart() override;

 private:
  // The start: initialise the services, sign in, log the state, subscribe the handlers. Runs on its own
  // (it keeps nothing of the component), so the frame loop goes on while it waits.
  static lr::Task<void> StartSession();
  // One anonymous sign-in attempt; the service's two error kinds are logged and end it normally.
  static lr::Task<void> SignInAnonymouslyAsync();
  static void SetupEvents();
};
