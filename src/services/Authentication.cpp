#include "services/Authentication.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/signin/GameServices.h"

void Authentication::OnStart() {
  // Not a frame routine of this component: the session is opened even if the entry scene that holds the
  // component is replaced meanwhile, and nothing below touches the component after the first wait.
  StartSession();
}

lr::Task<void> Authentication::StartSession() {
  co_await lr::GameServices::InitializeAsync();
  co_await SignInAnonymouslyAsync();
  lr::Log::Info(lr::ToString(lr::GameServices::State()));
  SetupEvents();
}

lr::Task<void> Authentication::SignInAnonymouslyAsync() {
  try {
    co_await lr::AuthenticationService::Instance().SignInAnonymouslyAsync();
    lr::Log::Info("Sign in anonymously succeeded!");
    lr::Log::Info("PlayerID: " + lr::AuthenticationService::Instance().PlayerId());
  } catch (const lr::RequestFailedException& error) {
    // Both of the service's error kinds (the authentication error is a failed request too).
    lr::Log::Exception(error);
  }
}

void Authentication::SetupEvents() {
  auto& auth = lr::AuthenticationService::Instance();
  // The handlers hold nothing of this component: the subscriptions outlive it.
  auth.SignedIn.Add([] { lr::Log::Info("PlayerID: " + lr::AuthenticationService::Instance().PlayerId()); });
  auth.SignInFailed.Add([](const lr::RequestFailedException& error) { lr::Log::Error(error.what()); });
  auth.SignedOut.Add([] { lr::Log::Info("Player signed out."); });
  auth.Expired.Add([] { lr::Log::Info("Player session could not be refreshed and expired."); });
}
