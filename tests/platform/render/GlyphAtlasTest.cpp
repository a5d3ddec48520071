// Packing glyph bitmaps into the atlas.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/GlyphAtlas.h"

namespace lr::test {
namespace {

GlyphBitmap Bitmap(int w, int h, std::uint8_t ink) {
  GlyphBitmap b;
  b.Width = w;
  b.Height = h;
  b.Left = 1;
  b.Top = h;
  b.Coverage.assign(static_cast<std::size_t>(w * h), ink);
  return b;
}

bool Overlap(const GlyphAtlas::Slot& a, const GlyphAtlas::Slot& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

TEST(GlyphAtlas, PacksWithoutOverlapCopiesTheInkAndFindsItAgain) {
  GlyphAtlas atlas(64, 64, 1);
  std::vector<GlyphAtlas::Slot> slots;
  // Mixed sizes, enough to need several shelves.
  for (std::uint32_t i = 0; i < 12; ++i) {
    const int w = 5 + static_cast<int>(i % 4) * 3, h = 6 + static_cast<int>(i % 3) * 4;
    auto slot = atlas.Insert({0, i, 80}, Bitmap(w, h, static_cast<std::uint8_t>(i + 1)));
    ASSERT_TRUE(slot) << i;
    EXPECT_GE(slot->X, 1);
    EXPECT_GE(slot->Y, 1);
    EXPECT_LE(slot->X + slot->Width, atlas.Width() - 1);
    EXPECT_LE(slot->Y + slot->Height, atlas.Height() - 1);
    EXPECT_EQ(atlas.Pixels()[static_cast<std::size_t>(slot->Y * atlas.Width() + slot->X)], i + 1);
    for (const auto& other : slots) EXPECT_FALSE(Overlap(*slot, other)) << i;
    slots.push_back(*slot);
  }
  EXPECT_EQ(atlas.Count(), 12u);
  auto again = atlas.Find({0, 3, 80});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->X, slots[3].X);
  EXPECT_EQ(again->Top, slots[3].Top);
  EXPECT_FALSE(atlas.Find({0, 3, 84}));  // another size is another glyph
}

TEST(GlyphAtlas, RefusesWhenFullAndStartsAfreshAfterClear) {
  GlyphAtlas atlas(32, 32, 1);
  std::uint32_t inserted = 0;
  while (atlas.Insert({0, inserted, 40}, Bitmap(9, 9, 7))) ++inserted;
  EXPECT_EQ(inserted, 9u);  // three shelves of three, each glyph with its padding
  EXPECT_FALSE(atlas.Insert({0, 100, 40}, Bitmap(40, 2, 7)));  // could never fit
  // No ink needs no room, even in a full atlas.
  auto space = atlas.Insert({0, 200, 40}, GlyphBitmap{});
  ASSERT_TRUE(space);
  EXPECT_EQ(space->Width, 0);

  atlas.MarkClean();
  atlas.Clear();
  EXPECT_TRUE(atlas.Dirty());
  EXPECT_EQ(atlas.Count(), 0u);
  EXPECT_FALSE(atlas.Find({0, 0, 40}));
  EXPECT_EQ(atlas.Pixels()[static_cast<std::size_t>(1 * 32 + 1)], 0);
  EXPECT_TRUE(atlas.Insert({0, 100, 40}, Bitmap(10, 10, 7)));
}

TEST(GlyphAtlas, AColourAtlasKeepsFourBytesAPixelAndTellsWhichRowsChanged) {
  GlyphAtlas atlas(64, 64, 1, 4);
  atlas.MarkClean();
  GlyphBitmap colour;
  colour.Colour = true;
  colour.Width = 3;
  colour.Height = 2;
  for (int i = 0; i < 6; ++i) colour.Rgba.insert(colour.Rgba.end(), {10, 20, 30, static_cast<std::uint8_t>(40 + i)});
  auto slot = atlas.Insert({2, 7, 40}, colour);
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot->Width, 3);
  const auto at = [&](int x, int y, int c) {
    return atlas.Pixels()[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)];
  };
  EXPECT_EQ(at(slot->X + 2, slot->Y + 1, 3), 45);  // the last pixel's alpha, in place
  EXPECT_EQ(at(slot->X, slot->Y, 2), 30);
  EXPECT_EQ(atlas.DirtyFirstRow(), slot->Y);
  EXPECT_EQ(atlas.DirtyEndRow(), slot->Y + 2);

  // A coverage bitmap has no place in a colour atlas (nor colour in a coverage one): remembered as empty.
  auto grey = atlas.Insert({2, 8, 40}, Bitmap(4, 4, 9));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->Width, 0);
  GlyphAtlas coverage(64, 64);
  auto wrong = coverage.Insert({2, 7, 40}, colour);
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->Width, 0);

  atlas.MarkClean();
  EXPECT_FALSE(atlas.Dirty());
  EXPECT_GE(atlas.DirtyFirstRow(), atlas.DirtyEndRow());
}

TEST(GlyphAtlas, SizesAreKeptToAQuarterPixel) {
  EXPECT_EQ(GlyphAtlas::KeyFor(0, 5, 20.1f), GlyphAtlas::KeyFor(0, 5, 20.0f));
  EXPECT_NE(GlyphAtlas::KeyFor(0, 5, 20.2f), GlyphAtlas::KeyFor(0, 5, 20.0f));
  EXPECT_EQ(GlyphAtlas::PixelSizeOf(GlyphAtlas::KeyFor(1, 5, 20.2f)), 20.25f);
}

}  // namespace
}  // namespace lr::test
