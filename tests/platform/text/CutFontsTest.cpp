// The fonts cut for builds that carry their own (scripts/cut-fonts, run by the fixture of this test into
// $LR_CUT_FONTS), found through the packaged-font lookup: they must shape and draw the game's texts and
// nicknames exactly as the full installed fonts do, and the lookup must answer as the system one does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/FontLocator.h"
#include "platform/text/TextShaper.h"

namespace lr {
namespace {

std::string CutFonts() {
  const char* dir = std::getenv("LR_CUT_FONTS");
  return dir ? dir : "";
}

// Puts the system's fonts back whatever the test does.
struct PackagedFontsFrom {
  explicit PackagedFontsFrom(const std::string& dir) { UsePackagedFonts(dir); }
  ~PackagedFontsFrom() { UsePackagedFonts(""); }
};

struct Drawn {
  std::string Family;
  float X, Advance, XOffset, YOffset;
  GlyphBitmap Bitmap;
};

std::vector<Drawn> ShapeAndDraw(TextShaper& shaper, const std::string& text, float size) {
  std::vector<Drawn> out;
  auto lines = shaper.ShapeLines(text, size);
  EXPECT_TRUE(lines) << lines.Error().Message;
  if (!lines) return out;
  for (const ShapedText& line : lines.Value()) {
    for (const ShapedGlyph& g : line.Glyphs) {
      auto bitmap = shaper.RasterizeGlyph(g.GlyphId, size, g.Face);
      EXPECT_TRUE(bitmap) << bitmap.Error().Message;
      out.push_back({shaper.Faces()[g.Face].Family, g.X, g.XAdvance, g.XOffset, g.YOffset,
                     bitmap ? bitmap.Value() : GlyphBitmap{}});
    }
  }
  return out;
}

TEST(CutFonts, ShapeAndDrawTheGameTextsAsTheFullFontsDo) {
  ASSERT_FALSE(CutFonts().empty()) << "LR_CUT_FONTS is not set";
  // Messages of the game (joined Arabic with marks and a question mark), its button, the endless sign,
  // figures, nicknames in both scripts, and emoji in colour: faces, hearts, animals, food and sport, and
  // the sequences made by joining them (a family, a role, hair), a keycap, a presentation selector.
  const std::vector<std::string> texts = {
      "\u062e\u0637\u0623 \u0623\u062b\u0646\u0627\u0621 \u0627\u0644\u0627\u062a\u0635\u0627\u0644 "
      "\u0628\u0627\u0644\u0634\u0628\u0643\u0629\n\u0647\u0644 \u062a\u0631\u063a\u0628 "
      "\u0628\u0625\u0639\u0627\u062f\u0629 \u062a\u0634\u063a\u064a\u0644 \u0627\u0644\u0644\u0639\u0628\u0629\u061f",
      "\u0645\u0633\u0628\u0642\u064b\u0627 \u0627\u0628\u062f\u0623 \u0644\u0627",
      "\xe2\x88\x9e",
      "12,345 x3 100%",
      "Runner-3fa2c0de",
      "\u0644\u0627\u0639\u0628_\u0663\u0664 Zo\u00eb",
      "Zo\u00eb \U0001F600\u2764\uFE0F \u0644\u0627\u0639\u0628 \U0001F431\U0001F355\u26BD",
      "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F3C3\u200D\u2640\uFE0F \U0001F469\u200D\U0001F9B0 "
      "1\uFE0F\u20E3 \U0001F44D\U0001F525",
  };
  auto system = TextShaper::Create();
  ASSERT_TRUE(system) << system.Error().Message;
  std::vector<std::vector<Drawn>> expected;
  for (const auto& text : texts) expected.push_back(ShapeAndDraw(system.Value(), text, 40));

  PackagedFontsFrom packaged(CutFonts());
  auto cut = TextShaper::Create();
  ASSERT_TRUE(cut) << cut.Error().Message;
  for (const FontFile& face : cut.Value().Faces())
    EXPECT_EQ(std::filesystem::path(face.Path).parent_path(), std::filesystem::path(CutFonts())) << face.Path;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const auto got = ShapeAndDraw(cut.Value(), texts[i], 40);
    ASSERT_EQ(got.size(), expected[i].size());
    for (std::size_t g = 0; g < got.size(); ++g) {
      SCOPED_TRACE("glyph " + std::to_string(g));
      EXPECT_EQ(got[g].Family, expected[i][g].Family);
      EXPECT_EQ(got[g].X, expected[i][g].X);
      EXPECT_EQ(got[g].Advance, expected[i][g].Advance);
      EXPECT_EQ(got[g].XOffset, expected[i][g].XOffset);
      EXPECT_EQ(got[g].YOffset, expected[i][g].YOffset);
      EXPECT_EQ(got[g].Bitmap.Width, expected[i][g].Bitmap.Width);
      EXPECT_EQ(got[g].Bitmap.Height, expected[i][g].Bitmap.Height);
      EXPECT_EQ(got[g].Bitmap.Colour, expected[i][g].Bitmap.Colour);
      EXPECT_TRUE(got[g].Bitmap.Coverage == expected[i][g].Bitmap.Coverage) << "the glyph draws differently";
      EXPECT_TRUE(got[g].Bitmap.Rgba == expected[i][g].Bitmap.Rgba) << "the picture draws differently";
    }
  }
}

// The cut emoji face has no toned pictures: a toned emoji is the emoji in its default colour followed by
// the tone's swatch, each drawn as the full face draws it alone.
TEST(CutFonts, ATonedEmojiIsItsDefaultPictureAndTheTonesSwatch) {
  ASSERT_FALSE(CutFonts().empty()) << "LR_CUT_FONTS is not set";
  auto system = TextShaper::Create();
  ASSERT_TRUE(system) << system.Error().Message;
  const std::vector<Drawn> thumb = ShapeAndDraw(system.Value(), "\U0001F44D", 40);
  const std::vector<Drawn> swatch = ShapeAndDraw(system.Value(), "\U0001F3FD", 40);
  ASSERT_EQ(thumb.size(), 1u);
  ASSERT_EQ(swatch.size(), 1u);

  PackagedFontsFrom packaged(CutFonts());
  auto cut = TextShaper::Create();
  ASSERT_TRUE(cut) << cut.Error().Message;
  const std::vector<Drawn> toned = ShapeAndDraw(cut.Value(), "\U0001F44D\U0001F3FD", 40);
  ASSERT_EQ(toned.size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    const Drawn& alone = g == 0 ? thumb[0] : swatch[0];
    SCOPED_TRACE("glyph " + std::to_string(g));
    EXPECT_EQ(toned[g].Family, "Noto Color Emoji");
    EXPECT_EQ(toned[g].Advance, alone.Advance);
    EXPECT_EQ(toned[g].Bitmap.Width, alone.Bitmap.Width);
    EXPECT_EQ(toned[g].Bitmap.Height, alone.Bitmap.Height);
    EXPECT_TRUE(toned[g].Bitmap.Colour);
    EXPECT_TRUE(toned[g].Bitmap.Rgba == alone.Bitmap.Rgba) << "the picture differs";
  }
  EXPECT_EQ(toned[1].X, toned[0].Advance);
}

TEST(CutFonts, PackagedLookupFindsFamiliesAndCoverageOnlyAmongItsFiles) {
  ASSERT_FALSE(CutFonts().empty()) << "LR_CUT_FONTS is not set";
  PackagedFontsFrom packaged(CutFonts());
  EXPECT_EQ(PackagedFontDirectory(), CutFonts());

  auto arabic = FindFont({"noto sans ARABIC", "ar"});
  ASSERT_TRUE(arabic) << arabic.Error().Message;
  EXPECT_EQ(arabic.Value().Family, "Noto Sans Arabic");
  EXPECT_EQ(arabic.Value().Language, "ar");
  EXPECT_EQ(std::filesystem::path(arabic.Value().Path).filename(), "NotoSansArabic-Regular.ttf");

  // Installed on the system but not packaged: no substitute.
  auto serif = FindFont({"Noto Serif", "en"});
  ASSERT_FALSE(serif);
  EXPECT_EQ(serif.Error().Code, TextErrorCode::FontNotFound);
  EXPECT_NE(serif.Error().Message.find("Noto Serif"), std::string::npos);

  struct Case {
    char32_t CodePoint;
    const char* Preferred;
    const char* Family;  // nullptr: none of the packaged faces has it
  };
  for (const Case& c : {Case{U'A', "Noto Sans", "Noto Sans"},
                        Case{U'0', "Noto Sans Arabic", "Noto Sans Arabic"},
                        Case{U'\u0628', "Noto Sans", "Noto Sans Arabic"},
                        Case{U'\u221E', "Noto Sans", "DejaVu Sans"},
                        Case{U'\u4E2D', "Noto Sans", nullptr}}) {
    SCOPED_TRACE(static_cast<unsigned>(c.CodePoint));
    auto found = FindFontCovering(c.CodePoint, c.Preferred);
    if (!c.Family) {
      ASSERT_FALSE(found);
      EXPECT_EQ(found.Error().Code, TextErrorCode::FontNotFound);
      continue;
    }
    ASSERT_TRUE(found) << found.Error().Message;
    EXPECT_EQ(found.Value().Family, c.Family);
  }
  EXPECT_FALSE(FindFontCovering(U'A', "Noto Sans", /*colourOnly=*/true));
  auto emoji = FindFontCovering(U'\U0001F600', "Noto Sans", /*colourOnly=*/true);
  ASSERT_TRUE(emoji) << emoji.Error().Message;
  EXPECT_EQ(emoji.Value().Family, "Noto Color Emoji");
}

}  // namespace
}  // namespace lr
