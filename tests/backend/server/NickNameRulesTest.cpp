// The rules a nickname must meet before registration.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/server/NickNameRules.h"

namespace backend {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(NickNameRulesTest, AcceptsAndRefuses) {
  struct Case {
    std::string What;
    std::string Name;
    bool Accepted;
  };
  const std::vector<Case> cases = {
      {"plain ASCII", "Runner", true},
      {"Arabic", "\xd8\xb9\xd9\x84\xd9\x8a", true},
      {"emoji counted by code point: 4 bytes, one point", Repeat("\xf0\x9f\x94\xa5", 8), true},
      {"at the limit of 8 Arabic letters", Repeat("\xd8\xb4", 8), true},
      {"one past the limit", Repeat("\xd8\xb4", 9), false},
      {"nine ASCII letters", "abcdefghi", false},
      {"blank around text is fine", " a ", true},
      {"empty", "", false},
      {"only spaces", "   ", false},
      {"only a no-break space and a zero-width space", "\xc2\xa0\xe2\x80\x8b", false},
      {"a left-to-right mark alone", "\xe2\x80\x8e", false},
      {"a soft hyphen alone", "\xc2\xad", false},
      {"an empty isolate", "\xe2\x81\xa6\xe2\x81\xa9", false},
      {"Hangul fillers", "\xe3\x85\xa4\xe3\x85\xa4", false},
      {"a half-width Hangul filler", "\xef\xbe\xa0", false},
      {"Hangul choseong and jungseong fillers", "\xe1\x85\x9f\xe1\x85\xa0", false},
      {"a blank Braille pattern", "\xe2\xa0\x80", false},
      {"combining marks alone", "\xcc\x81\xcc\x88", false},
      {"an enclosing mark alone", "\xe2\x83\x9d", false},
      {"tag characters alone", "\xf3\xa0\x81\xa1\xf3\xa0\x81\xbf", false},
      {"variation selectors and a word joiner", "\xef\xb8\x8f\xe2\x81\xa0", false},
      {"a letter with a combining mark", "e\xcc\x81", true},
      {"a flag made with tag characters", "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xbf", true},
      {"Persian with a zero-width non-joiner", "\xd9\x85\xdb\x8c\xe2\x80\x8c\xd8\xb1\xd9\x88\xd9\x85", true},
      {"Braille with dots", "\xe2\xa0\x81\xe2\xa0\x83", true},
      {"a leading right-to-left override", "\xe2\x80\xae" "abc", false},
      {"a right-to-left isolate around text", "\xe2\x81\xa7" "abc" "\xe2\x81\xa9", false},
      {"a right-to-left mark after text", "abc\xe2\x80\x8f", false},
      {"an Arabic letter mark", "\xd8\xb9\xd8\x9c", false},
      {"a tab", "a\tb", false},
      {"a NUL byte", std::string("a\0b", 3), false},
      {"a C1 control", "a\xc2\x85", false},
      {"a stray continuation byte", "a\x80", false},
      {"a cut-off sequence", "a\xd8", false},
      {"an overlong slash", "\xc0\xaf", false},
      {"a UTF-16 surrogate", "\xed\xa0\x80", false},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::optional<std::string> why = CheckNickName(c.Name, 8);
    EXPECT_EQ(!why.has_value(), c.Accepted) << why.value_or("");
  }
}

TEST(NickNameRulesTest, CountsCodePointsNotBytes) {
  EXPECT_EQ(CountCodePoints("abc"), 3u);
  EXPECT_EQ(CountCodePoints("\xd8\xb9\xd9\x84\xd9\x8a"), 3u);
  EXPECT_EQ(CountCodePoints("\xf0\x9f\x8f\x83\xe2\x80\x8d\xe2\x99\x82"), 3u);
  EXPECT_EQ(CountCodePoints("\xff"), std::nullopt);
}

}  // namespace
}  // namespace backend
