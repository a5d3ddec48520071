// The preference store across restarts and kills, and the device identifier.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Device.h"
#include "support/TempDir.h"

namespace lr::test {
namespace {

namespace fs = std::filesystem;

// tmpfs when there is one: fsync costs nothing there, so kills land inside writes.
TempDir ScratchDir() {
  return TempDir("lr-prefs", fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path("/tmp"));
}

TEST(PreferenceStore, ValuesSurviveARestart) {
  const TempDir dir = ScratchDir();
  const fs::path file = dir.Path() / "preferences.json";
  {
    PreferenceStore prefs(file);
    EXPECT_FALSE(prefs.HasKey("ID"));
    prefs.SetString("ID", "abc");
    prefs.SetString("NICK_NAME", "\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 \"q\"");  // Arabic and quotes
    prefs.SetInt("MUTE", 1);
  }
  PreferenceStore again(file);
  EXPECT_TRUE(again.HasKey("ID"));
  EXPECT_EQ(again.GetString("ID"), "abc");
  EXPECT_EQ(again.GetString("NICK_NAME"), "\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 \"q\"");
  EXPECT_EQ(again.GetInt("MUTE"), 1);
  // A key of the other type reads as the fallback.
  EXPECT_EQ(again.GetInt("ID", -1), -1);
  EXPECT_EQ(again.GetString("MUTE", "none"), "none");
  again.DeleteKey("ID");
  EXPECT_FALSE(PreferenceStore(file).HasKey("ID"));
}

TEST(PreferenceStore, ADamagedFileStartsEmptyAndIsLogged) {
  const TempDir dir = ScratchDir();
  const fs::path file = dir.Path() / "preferences.json";
  std::ofstream(file) << "{\"ID\": \"abc";
  LogCapture capture;
  Log::SetQuiet(true);
  PreferenceStore prefs(file);
  Log::SetQuiet(false);
  EXPECT_FALSE(prefs.HasKey("ID"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "damaged"));
}

// Every save of the store goes through WriteFileAtomically; a child process rewrites one large file in
// a loop and is killed at varying moments, most of which land inside a write.
TEST(PreferenceStore, AProcessKilledWhileWritingNeverLeavesAHalfWrittenFile) {
  const TempDir dir = ScratchDir();
  const fs::path file = dir.Path() / "preferences.json";
  const std::string a(32 * 1024 * 1024, 'a'), b(32 * 1024 * 1024, 'b');
  ASSERT_FALSE(WriteFileAtomically(file, a));
  for (int round = 0; round < 10; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::write(ready[1], "r", 1) != 1) ::_exit(1);
      for (int i = 0;; ++i) WriteFileAtomically(file, i % 2 ? a : b);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + 2300 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto text = ReadWholeFile(file);
    ASSERT_TRUE(text) << "round " << round;
    ASSERT_TRUE(*text == a || *text == b) << "round " << round << ": the file is not whole (" << text->size() << " bytes)";
  }
}

TEST(PreferenceStore, OpeningRemovesTheTemporaryFilesOfKilledWritersOnly) {
  const TempDir dir = ScratchDir();
  const fs::path file = dir.Path() / "preferences.json";
  ASSERT_FALSE(WriteFileAtomically(file, R"({"Sound":1})"));
  const auto temporaryOf = [&](pid_t pid) { return fs::path(file.string() + ".tmp." + std::to_string(pid)); };

  // A writer killed mid-write leaves "<file>.tmp.<its pid>" behind.
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    std::ofstream(temporaryOf(::getpid())) << "{\"half";
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(killed, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // One of a writer that is still running, and files that only look alike.
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    char byte;
    ::close(hold[1]);
    ::_exit(::read(hold[0], &byte, 1) < 0 ? 1 : 0);
  }
  ::close(hold[0]);
  std::ofstream(temporaryOf(running)) << "{";
  std::ofstream(dir.Path() / "preferences.json.tmp.notapid") << "x";
  std::ofstream(dir.Path() / "other.json.tmp.1") << "x";
  ASSERT_TRUE(fs::exists(temporaryOf(killed)));

  PreferenceStore prefs(file);
  EXPECT_EQ(prefs.GetInt("Sound"), 1);
  EXPECT_FALSE(fs::exists(temporaryOf(killed)));
  EXPECT_TRUE(fs::exists(temporaryOf(running)));
  EXPECT_TRUE(fs::exists(dir.Path() / "preferences.json.tmp.notapid"));
  EXPECT_TRUE(fs::exists(dir.Path() / "other.json.tmp.1"));

  ::close(hold[1]);
  ::waitpid(running, &status, 0);
}

int ErrorsContaining(const LogCapture& capture, std::string_view fragment) {
  int n = 0;
  for (const LogEntry& e : capture.Entries()) n += e.Level == LogLevel::Error && e.Text.find(fragment) != std::string::npos;
  return n;
}

// Storage that refuses its saves (a browser with storage switched off, here a data directory that can't be
// made because a file has its name) must not stop the game: values hold for the run, one line says so, and
// once saves work again the next one keeps everything, also what was set meanwhile.
TEST(PreferenceStore, RefusedSavesKeepValuesForTheRunAndCatchUpWhenStorageReturns) {
  const TempDir dir = ScratchDir();
  const fs::path blocked = dir.Path() / "data";
  std::ofstream(blocked) << "not a directory";
  const fs::path file = blocked / "preferences.json";
  LogCapture capture;
  Log::SetQuiet(true);
  PreferenceStore prefs(file);
  prefs.SetString("ID", "abc");
  prefs.SetInt("MUTE", 1);
  prefs.SetString("NICK_NAME", "runner");
  EXPECT_EQ(prefs.GetString("ID"), "abc");
  EXPECT_EQ(prefs.GetInt("MUTE"), 1);
  EXPECT_EQ(ErrorsContaining(capture, "not saved"), 1);

  fs::remove(blocked);
  prefs.SetInt("MUTE", 0);
  {
    PreferenceStore restarted(file);
    EXPECT_EQ(restarted.GetString("ID"), "abc");
    EXPECT_EQ(restarted.GetString("NICK_NAME"), "runner");
    EXPECT_EQ(restarted.GetInt("MUTE", -1), 0);
  }
  // A refusal after good saves is told again.
  fs::remove_all(blocked);
  std::ofstream(blocked) << "not a directory";
  prefs.DeleteKey("ID");
  Log::SetQuiet(false);
  EXPECT_EQ(ErrorsContaining(capture, "not saved"), 2);
}

TEST(Device, WithoutStorageTheIdentifierStillHoldsForTheRun) {
  const TempDir dir = ScratchDir();
  const fs::path blocked = dir.Path() / "data";
  std::ofstream(blocked) << "not a directory";
  LogCapture capture;
  Log::SetQuiet(true);
  Device::Install({blocked, false});
  const std::string id = Device::UniqueIdentifier();
  Log::SetQuiet(false);
  EXPECT_EQ(id.size(), 32u);
  // The login sends it more than once; a new one each time would be a new device each time.
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "identifier not saved"));
}

TEST(Device, TheIdentifierIsMadeOnceAndKept) {
  const TempDir dir = ScratchDir();
  Device::Install({dir.Path(), false});
  const std::string id = Device::UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  Device::Install({dir.Path(), false});  // a restart
  EXPECT_EQ(Device::UniqueIdentifier(), id);

  const TempDir other = ScratchDir();
  Device::Install({other.Path(), false});
  EXPECT_NE(Device::UniqueIdentifier(), id);
}

TEST(Device, OnlyWebAddressesAreOpenedAndHapticsAreRecorded) {
  const TempDir dir = ScratchDir();
  Device::Install({dir.Path(), false});
  LogCapture capture;
  Log::SetQuiet(true);
  EXPECT_TRUE(Device::OpenUrl("https://example.invalid/page"));
  EXPECT_FALSE(Device::OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(Device::OpenUrl("--help"));
  Log::SetQuiet(false);
  EXPECT_EQ(Device::OpenedUrls(), (std::vector<std::string>{"https://example.invalid/page"}));
  Device::Haptic(HapticKind::Failure);
  Device::Haptic(HapticKind::SoftImpact);
  EXPECT_EQ(Device::Haptics(), (std::vector<HapticKind>{HapticKind::Failure, HapticKind::SoftImpact}));
}

}  // namespace
}  // namespace lr::test
