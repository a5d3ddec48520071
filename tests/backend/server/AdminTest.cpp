// The admin command run in-process with its real command line, against a temporary SQLite store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backend/app/Admin.h"
#include "backend/app/OpenStore.h"
#include "backend/server/TestSupport.h"

namespace backend {
namespace {

using ::testing::HasSubstr;

class AdminTest : public ::testing::Test {
 protected:
  AdminTest() {
    config = (dir.Path() / "server.toml").string();
    database = (dir.Path() / "lanerunner.sqlite").string();
    test::WriteFile(config, "[server]\ncert_file = \"server.crt\"\nkey_file = \"server.key\"\n"
                            "[payload]\nkey = \"" + key + "\"\niv = \"" + iv + "\"\n"
                            "[store]\npath = \"" + database + "\"\n[tuning]\nTurnSpeed = 12.5\n");
    store = OpenSqliteStore(database);
    store->Register("device-a", "Alpha", 5);
    store->Register("device-b", "\xd8\xa8\xd9\x8a", 5);
    store->ApplyUpdate({"device-b", 2, 40, 3});
  }

  struct Run {
    int Exit;
    std::string Out;
    std::string Err;
  };

  Run Admin(std::vector<std::string> args) {
    args.insert(args.begin(), {"lanerunner-admin", "--config", config});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int exit = RunAdmin(static_cast<int>(argv.size()), argv.data(), out, err, OpenConfiguredStore,
                              [](const std::string&) { return std::nullopt; });
    return {exit, out.str(), err.str()};
  }

  test::TempDir dir;
  std::string config;
  std::string database;
  std::string key = test::RandomSecret();
  std::string iv = key == "AAAAAAAA" ? "BBBBBBBB" : "AAAAAAAA";
  std::unique_ptr<Store> store;
};

TEST_F(AdminTest, CommandsAndTheirAnswers) {
  struct Case {
    std::vector<std::string> Args;
    int Exit;
    std::string Out;  // substring of the standard output
    std::string Err;  // substring of the error output
  };
  const std::vector<Case> cases = {
      {{"list"}, kAdminOk, "device-a\tAlpha\t0\t0\t5\toff", ""},
      {{"list", "--offset", "1", "--limit", "1"}, kAdminOk, "device-b\t\xd8\xa8\xd9\x8a\t40\t3\t2\toff", ""},
      {{"show", "device-b"}, kAdminOk, "Balls: 40\nTickets: 3\nEnergy: 2", ""},
      {{"show", "ghost"}, kAdminRefused, "", "unknown player: ghost"},
      {{"set-energy", "device-a", "9"}, kAdminOk, "", ""},
      {{"set-energy", "ghost", "9"}, kAdminRefused, "", "unknown player"},
      {{"set-energy", "device-a", "-1"}, kAdminUsage, "", ""},
      {{"set-energy", "device-a", "lots"}, kAdminUsage, "", ""},
      {{"set-unlimited", "device-b", "on"}, kAdminOk, "", ""},
      {{"set-unlimited", "device-b", "maybe"}, kAdminUsage, "", ""},
      {{"set-unlimited", "ghost", "off"}, kAdminRefused, "", "unknown player"},
      {{"get-tuning", "TurnSpeed"}, kAdminOk, "12.5\n", ""},  // seeded from the file on open
      {{"get-tuning", "JumpHeight"}, kAdminOk, "2.8\n", ""},
      {{"set-tuning", "JumpHeight", "3.10"}, kAdminOk, "JumpHeight = 3.1", ""},
      {{"get-tuning", "JumpHeight"}, kAdminOk, "3.1\n", ""},
      {{"set-tuning", "ServerUrl", "https://example.org/game"}, kAdminOk, "ServerUrl = https://example.org/game", ""},
      {{"set-tuning", "JumpHeight", "high"}, kAdminRefused, "", "JumpHeight must be a finite decimal number"},
      {{"set-tuning", "JumpHeight", "nan"}, kAdminRefused, "", "finite"},
      {{"set-tuning", "MovementBaseLog", "0.5"}, kAdminRefused, "", "greater than 1"},
      {{"set-tuning", "jumpheight", "3"}, kAdminRefused, "", "unknown tuning key: jumpheight"},
      {{"get-tuning", "Gravity"}, kAdminRefused, "", "known keys: DeltaSwipeDistance"},
      {{"frobnicate"}, kAdminUsage, "", ""},
      {{}, kAdminUsage, "", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    const Run run = Admin(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(c.Out));
    EXPECT_THAT(run.Err, HasSubstr(c.Err));
    EXPECT_THAT(run.Out + run.Err, ::testing::Not(HasSubstr(key)));
  }
  // The changes reached the store; the refused ones changed nothing.
  EXPECT_EQ(store->FindPlayer("device-a")->Energy, 9);
  EXPECT_TRUE(store->FindPlayer("device-b")->UnlimitedEnergy);
  EXPECT_EQ(store->Tuning().at("JumpHeight"), "3.1");
  EXPECT_EQ(store->Tuning().at("MovementBaseLog"), "100");
  EXPECT_FALSE(store->FindPlayer("ghost"));
}

// Rows stored before ids were checked (or written by other tools) may hold anything; what the operator's
// terminal gets must neither forge a row nor carry an escape sequence.
TEST_F(AdminTest, ListAndShowEscapeWhatTheyPrint) {
  const std::string forged = "evil\x1b]0;owned\x07\t999\tForged\n7\tdevice-z";
  store->Register(forged, "Nick\xc2\x9b" "2J\xe2\x80\xae\x7f", 5);
  store->Register("bad-bytes\xff", "Plain", 5);
  struct Case {
    std::vector<std::string> Args;
    std::string Shown;  // the escaped form that must appear
    int Lines;
  };
  const std::vector<Case> cases = {
      {{"list"}, "evil\\x1b]0;owned\\x07\\t999\\tForged\\n7\\tdevice-z\tNick\\u{9b}2J\\u{202e}\\x7f\t", 5},
      {{"list"}, "bad-bytes\\xff\tPlain\t", 5},
      {{"show", forged}, "PlayerId: evil\\x1b]0;owned\\x07\\t999\\tForged\\n7\\tdevice-z\nNickName: Nick\\u{9b}2J", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.front());
    const Run run = Admin(c.Args);
    EXPECT_EQ(run.Exit, kAdminOk) << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(c.Shown));
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), c.Lines) << run.Out;
    for (unsigned char ch : run.Out) EXPECT_TRUE(ch >= 0x20 || ch == '\n' || ch == '\t') << static_cast<int>(ch);
    EXPECT_EQ(run.Out.find("\xc2\x9b"), std::string::npos);
    EXPECT_EQ(run.Out.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_EQ(run.Out.find('\x7f'), std::string::npos);
  }
  // A backslash of the id itself is doubled, so an escape in the output is never ambiguous.
  store->Register("back\\slash", "Slash", 5);
  EXPECT_THAT(Admin({"show", "back\\\\slash"}).Out, HasSubstr("PlayerId: back\\\\slash\n"));
}

// An operator copies an id from a listing into the next command: whatever the id holds, what list shows
// finds that player again, and shows nothing that a terminal would draw as nothing.
TEST_F(AdminTest, IdsShownByListCanBePastedBack) {
  const std::vector<std::string> ids = {
      "evil\x1b[2J\ttab\nline",       // controls
      "bad-bytes\xff\xc0",            // ill-formed UTF-8
      "back\\slash",                  // a backslash
      "lit\\u{41}\\x41",             // text that looks like an escape
      "zero\xe2\x80\x8bwidth",         // a zero-width space
      "no\xc2\xa0" "break",              // a no-break space
      "private\xee\x80\x80use",        // a private-use character
      "tag\xf3\xa0\x81\xa1",           // a tag character
      "filler\xe3\x85\xa4",            // a Hangul filler
      "bidi\xe2\x80\xaeoverride",      // a bidi override
  };
  for (std::size_t i = 0; i < ids.size(); ++i)
    ASSERT_EQ(store->Register(ids[i], "Paste " + std::to_string(i), 5), RegisterOutcome::Registered);
  const Run list = Admin({"list", "--limit", "1000"});
  ASSERT_EQ(list.Exit, kAdminOk) << list.Err;
  std::istringstream rows(list.Out);
  std::map<std::string, std::string> shownByNick;
  for (std::string row; std::getline(rows, row);) {
    std::vector<std::string> columns;
    std::istringstream fields(row);
    for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
    ASSERT_EQ(columns.size(), 7u) << row;
    shownByNick[columns[2]] = columns[1];
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string shown = shownByNick.at("Paste " + std::to_string(i));
    for (const char* hidden : {"\xe2\x80\x8b", "\xc2\xa0", "\xee\x80\x80", "\xf3\xa0\x81\xa1", "\xe3\x85\xa4"})
      EXPECT_EQ(shown.find(hidden), std::string::npos) << shown;
    const Run show = Admin({"show", shown});
    EXPECT_EQ(show.Exit, kAdminOk) << shown << ": " << show.Err;
    EXPECT_THAT(show.Out, HasSubstr("NickName: Paste " + std::to_string(i) + "\n"));
    EXPECT_EQ(Admin({"set-energy", shown, "7"}).Exit, kAdminOk);
    EXPECT_EQ(store->FindPlayer(ids[i])->Energy, 7);
  }
  // A backslash that starts no escape is a mistake of the command line, not an unknown player.
  for (const char* bad : {"trailing\\", "bad\\q", "short\\x4", "open\\u{41", "surrogate\\u{d800}"})
    EXPECT_EQ(Admin({"show", bad}).Exit, kAdminUsage) << bad;
}

TEST_F(AdminTest, BadConfigurationExitsWithTwoAndNamesTheSetting) {
  test::WriteFile(config, "[payload]\nkey = \"short\"\n");
  const Run run = Admin({"list"});
  EXPECT_EQ(run.Exit, kAdminConfig);
  EXPECT_THAT(run.Err, HasSubstr("[server] cert_file"));
}

}  // namespace
}  // namespace backend
