// The record readers and the server's calls against the JSONTestSuite parsing corpus (in the shared test
// data beside the repository): texts that are not JSON (n_) are refused by every reader and answered 400,
// JSON texts (y_) are read or cleanly refused, the implementation-defined ones (i_) either, and none crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameData/Json.h"
#include "backend/config/Tuning.h"
#include "backend/server/Api.h"
#include "backend/server/TestSupport.h"
#include "backend/store/Store.h"

namespace backend::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(JsonSuiteTest, ReadersAndCallsRefuseWhatIsNotJson) {
  const fs::path suite = fs::path(LR_SHARED_TESTDATA) / "JSONTestSuite" / "test_parsing";
  if (!fs::is_directory(suite)) GTEST_SKIP() << "the JSONTestSuite corpus is missing at " << suite;

  TempDir dir;
  std::unique_ptr<Store> store = OpenSqliteStore((dir.Path() / "s.sqlite").string());
  ApiOptions options;
  for (const FloatTuningKey& k : kFloatTuningKeys) options.TuningDefaults[std::string(k.Name)] = FormatTuningFloat(k.Default);
  Api api(*store, options, [](std::string_view) {});
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json" || name.size() < 2) continue;
    SCOPED_TRACE(name);
    ++files;
    const std::string text = ReadAll(entry.path());
    const bool records[] = {
        GameData::ReadPlayerData(text).Record.has_value(),   GameData::ReadSendData(text).Record.has_value(),
        GameData::ReadCallbackLogin(text).Record.has_value(), GameData::ReadSendREsData(text).Record.has_value(),
        GameData::ReadSettingData(text).Record.has_value(),  GameData::ReadPlayerList(text).Record.has_value(),
    };
    std::vector<int> statuses;
    for (const char* path : {"/api/Game/Login", "/api/Game/Update", "/api/Player/GetSetting", "/api/Player/GetLeaderBoard"})
      statuses.push_back(api.Handle({"POST", path, text}).Status);
    if (name[0] == 'n') {
      for (bool read : records) EXPECT_FALSE(read) << "a reader took a text that is not JSON";
      // An empty or blank body is the fetch calls' documented "no record" form, not a JSON text.
      const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
      for (std::size_t i = 0; i < statuses.size(); ++i)
        if (!(blank && i >= 2)) {
          EXPECT_EQ(statuses[i], 400) << i;
        }
    }
    for (int status : statuses) EXPECT_TRUE(status == 200 || status == 400) << status;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace backend::test
