// The game-services platform as the game uses it: an initialisation of its services that can be awaited,
// with a readable state, and its authentication service with anonymous sign-in, the signed-in player's
// identifier and four session events. Ours: a stand-in configured from the game's settings; nothing leaves
// the machine. Waits count the engine's unscaled time; results, continuations and events arrive on the main
// thread. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Task.h"
#include "platform/ui/UiEvent.h"

namespace lr {

enum class ServicesInitializationState { Uninitialized, Initializing, Initialized };
const char* ToString(ServicesInitializationState state);

// How the stand-in answers.
enum class GameServicesOutcome {
  Success,
  AuthenticationError,  // the sign-in fails with the service's authentication error
  RequestFailed,        // the sign-in fails with a failed request
  OtherFailure,         // the sign-in fails with an error of neither kind
  InitializationFails,  // the services fail to initialise
};

struct GameServicesOptions {
  GameServicesOutcome Outcome = GameServicesOutcome::Success;
  double DelaySeconds = 0.2;
  // The anonymous player's identifier; empty: one made from the engine's seeded random source.
  std::string PlayerId;
};

// The service's own error kinds, each with its error code.
class RequestFailedException : public std::runtime_error {
 public:
  RequestFailedException(int errorCode, const std::string& message)
      : std::runtime_error(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

class AuthenticationException : public RequestFailedException {
 public:
  using RequestFailedException::RequestFailedException;
};

class GameServices {
 public:
  // Resets the stand-in: uninitialised, signed out, no event handlers; later calls answer as configured.
  static void Configure(const GameServicesOptions& options);
  static GameServicesOptions Options();

  static Task<void> InitializeAsync();
  static ServicesInitializationState State();
};

class AuthenticationService {
 public:
  // The one shared instance.
  static AuthenticationService& Instance();

  // Fails with AuthenticationException or RequestFailedException as configured (or a plain error for
  // OtherFailure); fails with an error when the services are not initialised.
  Task<void> SignInAnonymouslyAsync();
  void SignOut();
  // What the platform does when the session can't be refreshed (tests and the stand-in's own expiry).
  void ExpireSession();

  bool IsSignedIn() const { return playerId.has_value(); }
  // The signed-in player's identifier, empty when signed out.
  std::string PlayerId() const { return playerId.value_or(std::string()); }
  // Never written to a log.
  std::string AccessToken() const { return accessToken; }

  UiEvent<> SignedIn;
  UiEvent<const RequestFailedException&> SignInFailed;
  UiEvent<> SignedOut;
  UiEvent<> Expired;

 private:
  friend class GameServices;
  std::optional<std::string> playerId;
  std::string accessToken;
};

}  // namespace lr
