/*
 * Signs the player in with Apple and passes the resulting identity to the entry manager, which
 * logs in and loads the run scene. The sign-in manager is made at the first login request and then
 * driven by the per-frame update, which delivers the answer to one of two handlers. Either handler
 * can end in the connection error message.
 */
#include "services/AppleLogin.h"

#include <string>

#include "platform/core/Log.h"
#include "session/EntryManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

void AppleLogin::OnCreate() { ClaimInstance(); }

void AppleLogin::OnStart() {
  if (UI_Manager* ui = UI_Manager::Instance()) ui->AppleLogInScenario();
}

void AppleLogin::OnUpdate() {
  if (m_SignInManager) m_SignInManager->Update();
}

void AppleLogin::Initialize() {
  m_SignInManager = std::make_unique<lr::AppleSignInManager>(std::make_shared<lr::SignInResponseDecoder>());
}

void AppleLogin::LoginToApple() {
  if (!m_SignInManager) Initialize();
  lr::AppleSignInArgs args;
  args.Options = lr::LoginOptions::IncludeEmail | lr::LoginOptions::IncludeFullName;
  // The handlers run inside this component's own per-frame update, so it is alive when they do.
  m_SignInManager->LoginWithAppleId(
      args, [this](const lr::Credential& credential) { OnSignInSucceeded(credential); },
      [this](const lr::SignInError* error) { OnSignInFailed(error); });
}

void AppleLogin::OnSignInSucceeded(const lr::Credential& credential) {
  // A credential can be of another kind than an Apple ID; the cast then gives null and the login
  // stops here.
  const auto* apple = dynamic_cast<const lr::AppleIdCredential*>(&credential);
  if (!apple) {
    lr::Log::Info("Sign-in with Apple error. Message: appleIDCredential is null");
    _error = RetrievingTokenFailed;
    if (MassageBoxManager* box = MassageBoxManager::Instance()) box->ShowConnectionErrorDialogue();
    return;
  }
  _token = std::string(apple->IdentityToken.begin(), apple->IdentityToken.end());
  const std::string id = apple->User;
  std::string nickname = id;
  // Apple supplies the name only the first time a user authorizes the app, so later sign-ins fall
  // back to the user id.
  if (apple->FullName && apple->FullName->FamilyName) nickname = *apple->FullName->FamilyName;
  if (EntryManager* entry = EntryManager::Instance()) entry->LoginAndLoadRunScene(nickname, id);
}

void AppleLogin::OnSignInFailed(const lr::SignInError* error) {
  // The error may be null, which logs an empty message.
  lr::Log::Info("Sign-in with Apple error. Message: " + (error ? error->ToString() : std::string()));
  _error = RetrievingTokenFailed;
  if (MassageBoxManager* box = MassageBoxManager::Instance()) box->ShowConnectionErrorDialogue();
}
