// Face choice per character with two made-up faces: "arabic" (Arabic letters, digits, space, ؟) and
// "latin" (ASCII letters, digits, space, the combining acute accent).
#include "platform/text/FaceRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace lr {
namespace {

bool Covers(std::uint32_t face, char32_t c) {
  const bool shared = c == U' ' || (c >= U'0' && c <= U'9');
  if (face == 0) return shared || (c >= 0x0621 && c <= 0x064A) || c == 0x061F;
  return shared || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == 0x0301;
}

std::string Describe(const std::vector<FaceRun>& runs) {
  std::string text;
  for (const FaceRun& run : runs) {
    text += std::to_string(run.Face) + ":" + std::to_string(run.Start) + "+" + std::to_string(run.Length) + " ";
  }
  return text;
}

TEST(FaceRuns, NeutralCharactersStayWithTheTextAroundThem) {
  struct Case {
    const char* Name;
    std::u32string Text;
    const char* Runs;
  };
  // U+0628 is the Arabic letter beh, U+061F the Arabic question mark, U+0301 the combining acute accent and
  // U+4E00 a CJK ideograph that neither face has.
  const Case cases[] = {
      {"empty", U"", ""},
      {"arabic words", U"\u0628 \u0628\u061F", "0:0+4 "},
      {"latin words keep their space", U"ab cd", "1:0+5 "},
      {"arabic then latin", U"\u0628 ab", "0:0+2 1:2+2 "},
      {"latin then arabic", U"ab \u0628", "1:0+3 0:3+1 "},
      {"digits after latin", U"Level 3", "1:0+7 "},
      {"leading digits take the first face", U"12 ab", "0:0+3 1:3+2 "},
      {"mark stays with its letter", U"a\u0301b", "1:0+3 "},
      {"uncovered character falls to the first face", U"a\u4E00b", "1:0+1 0:1+1 1:2+1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(SplitIntoFaceRuns(c.Text, 2, Covers)), c.Runs);
  }
}

// Three made-up faces as the shaper has them once "∞" has brought in a symbol face: text (ASCII), symbols
// (∞ and the male sign) and colour pictures (the runner, the male sign, thumbs up, skin tones, flags' regional
// indicators, digits and the keycap mark, but no joiner or selectors).
bool CoversWithColour(std::uint32_t face, char32_t c) {
  if (face == 0) return c >= 0x20 && c < 0x7F;
  if (face == 1) return c == 0x221E || c == 0x2642;
  return c == 0x1F3C3 || c == 0x2642 || c == 0x1F44D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= U'0' && c <= U'9') || c == 0x20E3;
}

TEST(FaceRuns, EachGraphemeClusterTakesOneFaceAndEmojiSequencesGoToTheColourFace) {
  struct Case {
    const char* Name;
    std::u32string Text;
    const char* Runs;
  };
  const Case cases[] = {
      {"runner, joiner, male sign, emoji selector", U"a \U0001F3C3\u200D\u2642\uFE0F", "0:0+2 2:2+4 "},
      {"male sign alone is text", U"a\u2642", "0:0+1 1:1+1 "},
      {"male sign with the emoji selector", U"a\u2642\uFE0F", "0:0+1 2:1+2 "},
      {"keycap one, then text", U"1\uFE0F\u20E3 b", "2:0+3 0:3+2 "},
      {"digits beside a picture stay text", U"\U0001F44D 12", "2:0+1 0:1+3 "},
      {"skin tone joins its picture", U"\U0001F44D\U0001F3FD", "2:0+2 "},
      {"flag: two regional indicators", U"\U0001F1EB\U0001F1F7", "2:0+2 "},
  };
  const auto colour = [](std::uint32_t face) { return face == 2; };
  const auto keepsNeutral = [](std::uint32_t face, char32_t) { return face != 2; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(SplitIntoFaceRuns(c.Text, 3, CoversWithColour, keepsNeutral, colour)), c.Runs);
  }
}

}  // namespace
}  // namespace lr
