// Kill -9 of the server during updates on SQLite: the database passes its integrity check and holds every
// update that was answered. (LR_CRASH_ROUNDS sets the number of kills; bench/backend/crash-run asks for 20.)
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "backend/server/ServerCrash.h"
#include "backend/server/TestSupport.h"

namespace backend::test {
namespace {

std::string IntegrityCheck(const std::string& file) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result = "cannot open the database";
  } else {
    auto row = [](void* out, int columns, char** values, char**) {
      auto* text = static_cast<std::string*>(out);
      if (columns > 0 && values[0] != nullptr && std::string(values[0]) != "ok") *text += values[0];
      return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA integrity_check", row, &result, &error) != SQLITE_OK) result = error ? error : "?";
    sqlite3_free(error);
  }
  sqlite3_close(db);
  return result;
}

TEST(ServerCrashTest, AnsweredUpdatesSurviveKillsOnSqlite) {
  TempDir dir;
  const std::string file = (dir.Path() / "crash.sqlite").string();
  CrashRunOptions options;
  options.ServerExe = LR_SERVER_EXE;
  options.StoreToml = "[store]\nkind = \"sqlite\"\npath = \"" + file + "\"\n";
  options.OpenStore = [file] { return OpenSqliteStore(file); };
  options.IntegrityProblems = [file] { return IntegrityCheck(file); };
  ExpectAnsweredUpdatesSurviveKills(options);
}

}  // namespace
}  // namespace backend::test
