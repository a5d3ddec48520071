// Sign-in with the platform's Apple account: on success the account's identifier and a nickname go to the
// game's own backend login, on failure the connection-error message is shown. Its results arrive through
// the sign-in manager's per-frame update, so everything here runs on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/signin/AppleSignIn.h"

class AppleLogin : public lr::Component, public lr::DestroyingSingleton<AppleLogin> {
 public:
  static constexpr const char* RetrievingTokenFailed = "Retrieving Apple Id Token failed.";

  // The identity token of the last successful sign-in, as UTF-8 text.
  const std::optional<std::string>& Token() const { return _token; }
  // RetrievingTokenFailed after a failed sign-in; none before.
  const std::optional<std::string>& Error() const { return _error; }

  // Makes the sign-in manager (with the client's own response decoder), replacing any earlier one.
  void Initialize();
  // Starts a sign-in, making the sign-in manager first when there is none.
  void LoginToApple();

  lr::AppleSignInManager* SignInManager() const { return m_SignInManager.get(); }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void OnSignInSucceeded(const lr::Credential& credential);
  void OnSignInFailed(const lr::SignInError* error);

  std::unique_ptr<lr::AppleSignInManager> m_SignInManager;
  std::optional<std::string> _token;
  std::optional<std::string> _error;
};
