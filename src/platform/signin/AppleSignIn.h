// Sign-in with an Apple account, as the game uses it: a sign-in manager whose per-frame update delivers
// the pending results on the main thread, a sign-in request, and the credential or error it reports.
// Ours: a stand-in whose outcome comes from the game's settings; nothing leaves the machine. A request's
// result is ready DelaySeconds of the engine's unscaled time after it was sent and is delivered by the
// first Update after that. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lr {

// What the stand-in answers to a sign-in request.
enum class AppleSignInOutcome {
  FullName,          // an Apple ID credential with a full name that has a family name
  NoFamilyName,      // an Apple ID credential whose full name has no family name
  NoFullName,        // an Apple ID credential without a full name
  OtherCredential,   // a credential of another kind (a stored password)
  Error,             // an error object (the player cancelled)
  MissingError,      // the error path with no error object
};

struct AppleSignInOptions {
  // On the desktop the sign-in panel and component appear only when this is set.
  bool Enabled = false;
  AppleSignInOutcome Outcome = AppleSignInOutcome::FullName;
  std::string UserId = "000001.local-account";
  std::string GivenName = "Sami";
  std::string FamilyName = "Haddad";
  std::string IdentityToken = "local-identity-token";
  double DelaySeconds = 0.5;
};

struct PersonName {
  std::optional<std::string> GivenName;
  std::optional<std::string> FamilyName;
};

class Credential {
 public:
  virtual ~Credential() = default;
};

class AppleIdCredential : public Credential {
 public:
  std::vector<std::uint8_t> IdentityToken;
  std::string User;
  std::optional<PersonName> FullName;
  std::optional<std::string> Email;
};

class PasswordCredential : public Credential {
 public:
  std::string User;
  std::string Password;
};

class SignInError {
 public:
  int Code = 0;
  std::string Description;
  // "<description> (code <code>)".
  std::string ToString() const;
};

enum class LoginOptions : unsigned { None = 0, IncludeEmail = 1, IncludeFullName = 2 };
constexpr LoginOptions operator|(LoginOptions a, LoginOptions b) {
  return static_cast<LoginOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasOption(LoginOptions set, LoginOptions one) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

struct AppleSignInArgs {
  LoginOptions Options = LoginOptions::None;
  std::optional<std::string> Nonce;
  std::optional<std::string> State;
};

// Turns the service's raw responses into credentials and errors.
class SignInResponseDecoder {
 public:
  virtual ~SignInResponseDecoder() = default;
  // The stand-in's responses are its configured outcome; a real decoder would parse the service's payload.
  virtual std::unique_ptr<Credential> DecodeCredential(const AppleSignInOptions& response, LoginOptions asked) const;
  virtual std::unique_ptr<SignInError> DecodeError(const AppleSignInOptions& response) const;
};

class AppleSignInManager {
 public:
  explicit AppleSignInManager(std::shared_ptr<const SignInResponseDecoder> decoder);
  ~AppleSignInManager();
  AppleSignInManager(const AppleSignInManager&) = delete;
  AppleSignInManager& operator=(const AppleSignInManager&) = delete;

  static void Configure(const AppleSignInOptions& options);
  static AppleSignInOptions Options();

  // Sends a request. Exactly one of the handlers runs, from a later Update. The error handler may receive
  // no error object.
  void LoginWithAppleId(const AppleSignInArgs& args, std::function<void(const Credential&)> onSuccess,
                        std::function<void(const SignInError*)> onError);
  // Delivers the results that are ready; the handlers run inside this call.
  void Update();

  // The last request sent (tests check what the game asks for).
  const std::optional<AppleSignInArgs>& LastRequest() const { return lastRequest; }
  std::size_t PendingCount() const { return pending.size(); }

 private:
  struct Pending {
    double ReadyAt;
    AppleSignInArgs Args;
    std::function<void(const Credential&)> OnSuccess;
    std::function<void(const SignInError*)> OnError;
  };
  std::shared_ptr<const SignInResponseDecoder> decoder;
  std::vector<Pending> pending;
  std::optional<AppleSignInArgs> lastRequest;
};

}  // namespace lr
