// Faces found by coverage for what the configured faces lack (symbols, colour emoji), and wrapping at word
// boundaries in logical order with each line shaped in its paragraph's direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextFit.h"
#include "platform/text/TextShaper.h"

namespace lr {
namespace {

class FallbackAndWrap : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto created = TextShaper::Create();
    ASSERT_TRUE(created) << created.Error().Message;
    shaper.emplace(std::move(created).Value());
  }
  static void TearDownTestSuite() { shaper.reset(); }

  static WrappedText Wrap(std::string_view text, float size, float width, Direction base = Direction::Auto,
                          bool breakWords = true) {
    auto wrapped = shaper->ShapeWrapped(text, size, width, base, breakWords);
    EXPECT_TRUE(wrapped) << wrapped.Error().Message;
    return wrapped ? wrapped.Value() : WrappedText{};
  }

  static std::vector<std::uint32_t> Ids(const ShapedText& line) {
    std::vector<std::uint32_t> out;
    for (const ShapedGlyph& g : line.Glyphs) out.push_back(g.GlyphId);
    return out;
  }

  static inline std::optional<TextShaper> shaper;
};

std::uint32_t CodePointAt(std::string_view text, std::uint32_t offset) {
  const auto b = [&](std::uint32_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(offset);
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return ((lead & 0x1Fu) << 6) | (b(offset + 1) & 0x3Fu);
  if (lead < 0xF0) return ((lead & 0x0Fu) << 12) | ((b(offset + 1) & 0x3Fu) << 6) | (b(offset + 2) & 0x3Fu);
  return ((lead & 0x07u) << 18) | ((b(offset + 1) & 0x3Fu) << 12) | ((b(offset + 2) & 0x3Fu) << 6) |
         (b(offset + 3) & 0x3Fu);
}

TEST_F(FallbackAndWrap, EveryCharacterOfMixedTextHasAGlyph) {
  const std::vector<std::string> texts = {
      "محمد 123 ∞ Sam 😀", "∞", "😀", "Sam😀محمد", "👍🏽 ١٢٣ ok", "نقاط: 42 ★ ✓",
  };
  for (const std::string& text : texts) {
    auto shaped = shaper->Shape(text, 40.0f);
    ASSERT_TRUE(shaped) << shaped.Error().Message;
    for (const ShapedGlyph& g : shaped.Value().Glyphs) {
      EXPECT_NE(g.GlyphId, 0u) << "missing glyph for U+" << std::hex << CodePointAt(text, g.Cluster) << " in \""
                               << text << "\"";
      EXPECT_GT(g.XAdvance, 0.0f) << text << " at byte " << g.Cluster;
    }
  }
}

TEST_F(FallbackAndWrap, EachKindOfCharacterComesFromItsOwnFace) {
  const std::string text = "محمد 123 ∞ Sam 😀";
  auto shaped = shaper->Shape(text, 40.0f);
  ASSERT_TRUE(shaped) << shaped.Error().Message;
  const auto faces = shaper->Faces();
  std::optional<std::uint32_t> emojiFace, infinityFace;
  for (const ShapedGlyph& g : shaped.Value().Glyphs) {
    const std::uint32_t c = CodePointAt(text, g.Cluster);
    ASSERT_LT(g.Face, faces.size());
    if (c >= 0x0600 && c <= 0x06FF) {
      EXPECT_EQ(g.Face, 0u) << "Arabic letter";
    }
    if (c >= '0' && c <= '9') {
      EXPECT_EQ(g.Face, 0u) << "digits stay with the text face, not the emoji face";
    }
    if (c >= 'A' && c <= 'z') {
      EXPECT_EQ(g.Face, 1u) << "Latin letter";
    }
    if (c == 0x221E) infinityFace = g.Face;
    if (c == 0x1F600) {
      emojiFace = g.Face;
      // A picture about as wide as the text is tall, not the strike's own size.
      EXPECT_GT(g.XAdvance, 30.0f);
      EXPECT_LT(g.XAdvance, 60.0f);
    }
  }
  ASSERT_TRUE(emojiFace && infinityFace);
  EXPECT_GE(*emojiFace, 2u);
  EXPECT_GE(*infinityFace, 2u);
  EXPECT_NE(*emojiFace, *infinityFace);

  // The emoji is drawn in colour, scaled to the size asked for.
  const auto emoji = std::find_if(shaped.Value().Glyphs.begin(), shaped.Value().Glyphs.end(),
                                  [&](const ShapedGlyph& g) { return g.Face == *emojiFace; });
  for (const float size : {20.0f, 40.0f}) {
    auto bitmap = shaper->RasterizeGlyph(emoji->GlyphId, size, *emojiFace);
    ASSERT_TRUE(bitmap) << bitmap.Error().Message;
    const GlyphBitmap& b = bitmap.Value();
    EXPECT_TRUE(b.Colour);
    ASSERT_EQ(b.Rgba.size(), static_cast<std::size_t>(b.Width * b.Height * 4));
    EXPECT_GT(b.Width, size * 0.8f);
    EXPECT_LT(b.Width, size * 1.5f);
    int opaque = 0, coloured = 0;
    for (std::size_t i = 0; i < b.Rgba.size(); i += 4) {
      if (b.Rgba[i + 3] > 200) ++opaque;
      // Premultiplied: no channel above alpha.
      EXPECT_LE(std::max({b.Rgba[i], b.Rgba[i + 1], b.Rgba[i + 2]}), b.Rgba[i + 3] + 1);
      if (b.Rgba[i] > b.Rgba[i + 2] + 60) ++coloured;  // the yellow face: red well above blue
    }
    EXPECT_GT(opaque, b.Width * b.Height / 3);
    EXPECT_GT(coloured, b.Width * b.Height / 4);
  }
  // The line metrics come from the configured faces, whatever was added for these characters.
  EXPECT_EQ(shaper->Faces()[0].Family, "Noto Sans Arabic");
}

TEST_F(FallbackAndWrap, AnEmojiSequenceIsOnePictureFromTheColourFace) {
  // "∞" brings in a symbol face that also has a plain male sign, which must not take part of a sequence.
  ASSERT_TRUE(shaper->Shape("∞", 40.0f));
  struct Case {
    const char* Name;
    std::string Before;  // text in front of the sequence
    std::string Sequence;
  };
  const Case cases[] = {
      {"runner, joiner, male sign, emoji selector", "Sam ", "\U0001F3C3\u200D\u2642\uFE0F"},
      {"male sign with the emoji selector", "", "\u2642\uFE0F"},
      {"keycap one after an Arabic letter (meem)", "\u0645 ", "1\uFE0F\u20E3"},
      {"flag of two regional indicators", "", "\U0001F1EB\U0001F1F7"},
      {"thumbs up with a skin tone", "ok ", "\U0001F44D\U0001F3FD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto shaped = shaper->Shape(c.Before + c.Sequence, 40.0f);
    ASSERT_TRUE(shaped) << shaped.Error().Message;
    std::vector<ShapedGlyph> pictures;
    for (const ShapedGlyph& g : shaped.Value().Glyphs)
      if (g.XAdvance > 0.0f && g.Cluster >= c.Before.size()) pictures.push_back(g);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(shaper->IsColourFace(pictures[0].Face));
    EXPECT_NE(pictures[0].GlyphId, 0u);
  }
  // Without the selector the male sign is text and keeps its plain drawing.
  auto plain = shaper->Shape("\u2642", 40.0f);
  ASSERT_TRUE(plain) << plain.Error().Message;
  ASSERT_EQ(plain.Value().Glyphs.size(), 1u);
  EXPECT_FALSE(shaper->IsColourFace(plain.Value().Glyphs[0].Face));
}

TEST_F(FallbackAndWrap, LinesBreakAtSpacesInLogicalOrderAndFitTheWidth) {
  struct Case {
    std::string Text;
    Direction Base;
    float Width;
    Direction Expected;
    std::vector<std::string> Lines;
  };
  const std::vector<Case> cases = {
      {"one two three four", Direction::Auto, 0, Direction::Ltr, {"one two", "three four"}},
      {"لا توجد طاقة كافية للعب", Direction::Rtl, 0, Direction::Rtl, {"لا توجد طاقة", "كافية للعب"}},
      // A paragraph that starts with a Latin word but is right to left keeps that direction on every line.
      {"Level ثلاثة مرحلة جديدة", Direction::Rtl, 0, Direction::Rtl, {"Level ثلاثة", "مرحلة جديدة"}},
      {"short", Direction::Auto, 1000, Direction::Ltr, {"short"}},
      {"a b\nc d", Direction::Auto, 1000, Direction::Ltr, {"a b", "c d"}},
  };
  for (const Case& c : cases) {
    // Unless given, the width just holds the widest expected line (and so no line with one word more).
    float width = c.Width;
    if (width == 0) {
      for (const std::string& expected : c.Lines) {
        auto line = shaper->Shape(expected, 30.0f, c.Expected);
        ASSERT_TRUE(line);
        width = std::max(width, line.Value().Advance + 2.0f);
      }
    }
    const WrappedText wrapped = Wrap(c.Text, 30.0f, width, c.Base);
    EXPECT_FALSE(wrapped.Overflow) << c.Text;
    ASSERT_EQ(wrapped.Lines.size(), c.Lines.size()) << c.Text;
    for (std::size_t i = 0; i < c.Lines.size(); ++i) {
      const ShapedText& line = wrapped.Lines[i];
      EXPECT_EQ(c.Text.substr(line.Start, line.End - line.Start), c.Lines[i]) << c.Text;
      EXPECT_EQ(line.BaseDirection, c.Expected) << c.Lines[i];
      EXPECT_LE(line.Advance, width) << c.Lines[i];
      // Shaped like the line on its own: joined, ordered and laid out in the paragraph's direction.
      auto alone = shaper->Shape(c.Lines[i], 30.0f, c.Expected);
      ASSERT_TRUE(alone);
      EXPECT_EQ(Ids(line), Ids(alone.Value())) << c.Lines[i];
      for (const ShapedGlyph& g : line.Glyphs) {
        EXPECT_GE(g.Cluster, line.Start);
        EXPECT_LT(g.Cluster, line.End);
      }
    }
  }
}

TEST_F(FallbackAndWrap, AWordWiderThanTheWidthIsBrokenOrOverflowsAsAsked) {
  const std::string text = "ok abcdefghijklmnopqrstuvwxyz";
  const float width = 120.0f;
  const WrappedText broken = Wrap(text, 30.0f, width, Direction::Auto, true);
  EXPECT_TRUE(broken.Overflow);
  ASSERT_GE(broken.Lines.size(), 3u);
  std::string joined;
  for (const ShapedText& line : broken.Lines) {
    EXPECT_LE(line.Advance, width);
    EXPECT_GT(line.End, line.Start);
    joined += text.substr(line.Start, line.End - line.Start);
  }
  EXPECT_EQ(joined, "okabcdefghijklmnopqrstuvwxyz");  // nothing lost, nothing twice

  const WrappedText whole = Wrap(text, 30.0f, width, Direction::Auto, false);
  EXPECT_TRUE(whole.Overflow);
  ASSERT_EQ(whole.Lines.size(), 2u);
  EXPECT_EQ(text.substr(whole.Lines[1].Start, whole.Lines[1].End - whole.Lines[1].Start), "abcdefghijklmnopqrstuvwxyz");

  // An Arabic word is broken between letters, never inside the lam-alef ligature's cluster.
  const std::string arabic = "الاستقلالية";
  const WrappedText arabicBroken = Wrap(arabic, 30.0f, 50.0f, Direction::Rtl, true);
  EXPECT_TRUE(arabicBroken.Overflow);
  std::uint32_t expectedStart = 0;
  for (const ShapedText& line : arabicBroken.Lines) {
    EXPECT_EQ(line.Start, expectedStart);
    EXPECT_EQ(line.BaseDirection, Direction::Rtl);
    for (const ShapedGlyph& g : line.Glyphs) EXPECT_NE(g.GlyphId, 0u);
    expectedStart = line.End;
  }
  EXPECT_EQ(expectedStart, arabic.size());
}

TEST_F(FallbackAndWrap, FittingWithWrapKeepsTheTextLargerAndInsideTheBox) {
  const std::string text = "لا توجد طاقة كافية للعب، شاهد إعلانا لتحصل على طاقة";
  FitRequest request;
  request.BoxWidth = 300;
  request.BoxHeight = 240;
  request.MinSize = 10;
  request.MaxSize = 80;
  request.Base = Direction::Rtl;
  auto oneLine = FitFontSize(*shaper, text, request);
  request.Wrap = true;
  auto wrapped = FitFontSize(*shaper, text, request);
  ASSERT_TRUE(oneLine && wrapped);
  EXPECT_TRUE(wrapped.Value().Fits);
  EXPECT_GT(wrapped.Value().PixelSize, oneLine.Value().PixelSize + 5);

  const float size = wrapped.Value().PixelSize;
  const WrappedText lines = Wrap(text, size, request.BoxWidth, Direction::Rtl, false);
  auto metrics = shaper->LineMetrics(size);
  ASSERT_TRUE(metrics);
  EXPECT_FALSE(lines.Overflow);
  EXPECT_GE(lines.Lines.size(), 2u);
  EXPECT_LE(static_cast<float>(lines.Lines.size()) * metrics.Value().LineHeight, request.BoxHeight);
  // One size up no longer fits: more lines than the height holds, or a word wider than the box.
  const WrappedText bigger = Wrap(text, size + 1, request.BoxWidth, Direction::Rtl, false);
  auto biggerMetrics = shaper->LineMetrics(size + 1);
  ASSERT_TRUE(biggerMetrics);
  EXPECT_TRUE(bigger.Overflow ||
              static_cast<float>(bigger.Lines.size()) * biggerMetrics.Value().LineHeight > request.BoxHeight);
}

TEST_F(FallbackAndWrap, BadWrapRequestsAreErrors) {
  EXPECT_EQ(shaper->ShapeWrapped("abc", 0.0f, 100).Error().Code, TextErrorCode::InvalidArgument);
  EXPECT_EQ(shaper->ShapeWrapped("abc", 20.0f, -1).Error().Code, TextErrorCode::InvalidArgument);
  EXPECT_EQ(shaper->ShapeWrapped(std::string("a\xC3", 2), 20.0f, 100).Error().Code, TextErrorCode::InvalidUtf8);
}

}  // namespace
}  // namespace lr
