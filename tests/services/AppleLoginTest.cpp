// AppleLogin over the Apple sign-in stand-in, with the real screen and message box: each configured outcome
// ends in the backend login with its nickname and identifier (seen as the test server receives it) or in
// the connection-error message; one sign-in manager serves every attempt.
#include "services/AppleLogin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "GameData/ENC_DEC.h"
#include "GameData/Json.h"
#include "content/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpsServer.h"
#include "session/ConnectionManager.h"
#include "session/EntryManager.h"
#include "support/TempDir.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

constexpr float kFrame = 0.25f;

class AppleLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test value, not the game's key; the server side below deciphers with it.
    GameData::ENC_DEC::Configure("t3st-k3y", "t3st-iv!");
    // The client has to trust the test server's own certificate authority, or the HTTPS request
    // would fail before reaching the handler.
    lr::HttpClient::SetDefaultCaFile(lr::test::TestCertificates::Shared().CaFile);
    lr::ConnectionManager::ServerUrl = server.BaseUrl();
    server.Handle("/api/Game/Login", [this](const lr::test::ServedRequest& request) {
      // A body that cannot be read or deciphered is still stored, as "not deciphered", so the test
      // fails on the record's content instead of waiting in vain for a request.
      const auto envelope = GameData::ReadSendREsData(request.Body);
      const auto plain = envelope.Record ? GameData::ENC_DEC::TryDecode(envelope.Record->dataform)
                                         : GameData::ENC_DEC::Result{};
      std::lock_guard lock(mutex);
      logins.push_back(plain.Text.value_or("not deciphered"));
      lr::test::TestAnswer answer;
      // The tests look only at what was sent, so the login itself need not succeed.
      answer.Status = 500;
      return answer;
    });
    lr::Device::Install({dir.Path()});
    engine.RegisterScene("Entry", [](lr::Scene&) {});
    // The screen and message box come before the sign-in component, which shows its panel on one
    // and reports errors in the other.
    engine.Construct([] {
      BuildMessageBox();
      BuildScreen();
      lr::GameObject::Create("EntryManager").AddComponent<EntryManager>();
    });
    engine.Frame(kFrame);
  }

  // Runs one frame before returning. When an instance already exists, the new component destroys
  // its own object, so the reference returned for it must not be used.
  AppleLogin& MakeAppleLogin() {
    AppleLogin* made = nullptr;
    engine.Construct([&] { made = &lr::GameObject::Create("AppleLogIn").AddComponent<AppleLogin>(); });
    engine.Frame(kFrame);
    return *made;
  }

  // Returns a copy made under the lock, so the caller can read it while the handler adds to the
  // original.
  std::vector<std::string> Logins() {
    std::lock_guard lock(mutex);
    return logins;
  }

  // The first entry with this name decides; a name that is not listed counts as not shown.
  bool PanelShown(PanelName name) const {
    for (const auto& pair : UI_Manager::Instance()->panels)
      if (pair.name == name) return pair.panel->ActiveInHierarchy();
    return false;
  }

  // Declared first and so destroyed last, after the engine is gone.
  lr::test::TempDir dir;
  lr::test::TestHttpsServer server;
  std::mutex mutex;
  std::vector<std::string> logins;
  lr::Engine engine;
  lr::LogCapture log;
};

// The identity is the same for each outcome, so differences in the result come from the outcome
// alone. The token is a recognisable string that can be searched for in the log.
lr::AppleSignInOptions Outcome(lr::AppleSignInOutcome outcome) {
  lr::AppleSignInOptions o;
  o.Enabled = true;
  o.Outcome = outcome;
  o.UserId = "001.user";
  o.GivenName = "Lina";
  o.FamilyName = "Nasser";
  o.IdentityToken = "token-bytes";
  o.DelaySeconds = 0.5;
  return o;
}

struct OutcomeCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  lr::AppleSignInOutcome outcome;
  // A login with this nickname and id, or (when empty) the message with this log line.
  std::optional<std::pair<std::string, std::string>> login;
  // Compared as a whole line, and ignored when a login is expected.
  const char* errorLine;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class AppleLoginOutcome : public AppleLoginTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AppleLoginOutcome, EndsInTheBackendLoginOrTheConnectionErrorMessage) {
  const OutcomeCase& c = GetParam();
  lr::AppleSignInManager::Configure(Outcome(c.outcome));
  AppleLogin& apple = MakeAppleLogin();
  EXPECT_TRUE(PanelShown(PanelName::AppleLogIn)) << "the panel is shown before the first frame";

  apple.LoginToApple();
  engine.RunFrames(2, kFrame);  // the result arrives in this frame's update of the component

  if (c.login) {
    EXPECT_FALSE(MassageBoxManager::Instance()->IsShowingMassageBox());
    EXPECT_TRUE(PanelShown(PanelName::Waiting)) << "the login flow has begun";
    EXPECT_EQ(apple.Token(), "token-bytes");
    EXPECT_FALSE(apple.Error());
    // Each check sleeps 2 ms, so 2000 frames allow at least 4 seconds of real time; without the
    // sleep they could be used up before the request arrives.
    ASSERT_TRUE(engine.RunUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          return !Logins().empty();
        },
        kFrame, 2000));
    const std::string record = Logins().front();
    // The quotes belong to the search, so an identifier that merely begins with the expected one
    // does not match.
    EXPECT_NE(record.find("\"PlayerId\":\"" + c.login->second + "\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"NickName\":\"" + c.login->first + "\""), std::string::npos) << record;
  } else {
    EXPECT_TRUE(MassageBoxManager::Instance()->IsShowingMassageBox());
    // The component keeps the same error text for each failure; only the log line tells them
    // apart.
    EXPECT_EQ(apple.Error(), "Retrieving Apple Id Token failed.");
    EXPECT_FALSE(apple.Token());
    bool found = false;
    // Equality and not a search within the line: the line for the missing error object is just the
    // common beginning of the other two.
    for (const auto& e : log.Entries()) found = found || e.Text == c.errorLine;
    EXPECT_TRUE(found) << c.errorLine;
    // A request that should not come cannot be waited for, so a stray one gets a second of game
    // time and 50 ms of real time to show up.
    engine.RunFrames(4, kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Logins().empty());
  }
  EXPECT_FALSE(log.Contains(lr::LogLevel::Info, "token-bytes")) << "the identity token stays out of the log";
}

// The nickname is the family name when the credential has one, without the given name; otherwise
// the user id serves as both nickname and identifier.
INSTANTIATE_TEST_SUITE_P(
    AppleLogin, AppleLoginOutcome,
    ::testing::Values(
        OutcomeCase{"FamilyNameAsNickname", lr::AppleSignInOutcome::FullName, std::pair{"Nasser", "001.user"}, ""},
        OutcomeCase{"NoFamilyName", lr::AppleSignInOutcome::NoFamilyName, std::pair{"001.user", "001.user"}, ""},
        OutcomeCase{"NoFullName", lr::AppleSignInOutcome::NoFullName, std::pair{"001.user", "001.user"}, ""},
        OutcomeCase{"OtherCredential", lr::AppleSignInOutcome::OtherCredential, std::nullopt,
                    "Sign-in with Apple error. Message: appleIDCredential is null"},
        OutcomeCase{"Error", lr::AppleSignInOutcome::Error, std::nullopt,
                    "Sign-in with Apple error. Message: The sign-in was cancelled. (code 1001)"},
        OutcomeCase{"MissingErrorObject", lr::AppleSignInOutcome::MissingError, std::nullopt,
                    "Sign-in with Apple error. Message: "}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppleLoginTest, AttemptsShareOneSignInManagerAndAskForNameAndEmailOnly) {
  // A failing outcome ends the first attempt without a login, leaving the component free for a
  // second one.
  lr::AppleSignInManager::Configure(Outcome(lr::AppleSignInOutcome::Error));
  AppleLogin& apple = MakeAppleLogin();
  EXPECT_EQ(apple.SignInManager(), nullptr);
  apple.LoginToApple();
  lr::AppleSignInManager* manager = apple.SignInManager();
  ASSERT_NE(manager, nullptr);
  // Three frames make 0.75 seconds, past the 0.5 second delay, so the first attempt is over before
  // the next begins.
  engine.RunFrames(3, kFrame);
  apple.LoginToApple();
  EXPECT_EQ(apple.SignInManager(), manager);
  const auto& request = manager->LastRequest();
  ASSERT_TRUE(request);
  EXPECT_TRUE(lr::HasOption(request->Options, lr::LoginOptions::IncludeFullName));
  EXPECT_TRUE(lr::HasOption(request->Options, lr::LoginOptions::IncludeEmail));
  EXPECT_FALSE(request->Nonce);
  EXPECT_FALSE(request->State);

  // A second component destroys its own object; the first stays the instance.
  AppleLogin& second = MakeAppleLogin();
  (void)second;
  EXPECT_EQ(AppleLogin::Instance(), &apple);
}

}  // namespace
