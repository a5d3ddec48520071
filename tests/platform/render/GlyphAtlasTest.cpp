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

// What a texture holds after the pending uploads are copied into it, as the renderer does.
struct Texture {
  int Width, Height, Channels;
  std::vector<std::uint8_t> Bytes;
  Texture(const GlyphAtlas& atlas, std::uint8_t fill)
      : Width(atlas.Width()), Height(atlas.Height()), Channels(atlas.Channels()),
        Bytes(static_cast<std::size_t>(Width * Height * Channels), fill) {}
  std::uint8_t& At(int x, int y, int c = 0) { return Bytes[static_cast<std::size_t>((y * Width + x) * Channels + c)]; }
  void Apply(GlyphAtlas& atlas) {
    for (const GlyphAtlas::Upload& u : atlas.Pending()) {
      ASSERT_GE(u.X, 0);
      ASSERT_GE(u.Y, 0);
      ASSERT_LE(u.X + u.Width, Width);
      ASSERT_LE(u.Y + u.Height, Height);
      ASSERT_EQ(u.Pixels.size(), static_cast<std::size_t>(u.Width * u.Height * Channels));
      for (int y = 0; y < u.Height; ++y)
        for (int x = 0; x < u.Width * Channels; ++x)
          Bytes[static_cast<std::size_t>(((u.Y + y) * Width + u.X) * Channels + x)] =
              u.Pixels[static_cast<std::size_t>(y * u.Width * Channels + x)];
    }
    atlas.MarkClean();
  }
};

// Linear filtering at a slot's edge reads one pixel beyond it: that ring must be clear, the inside the ink.
void ExpectInkInAClearRing(Texture& t, const GlyphAtlas::Slot& s, std::uint8_t ink, const char* when) {
  for (int y = s.Y - 1; y <= s.Y + s.Height; ++y)
    for (int x = s.X - 1; x <= s.X + s.Width; ++x) {
      const bool inside = x >= s.X && x < s.X + s.Width && y >= s.Y && y < s.Y + s.Height;
      ASSERT_EQ(t.At(x, y), inside ? ink : 0) << when << ": at " << x << "," << y << " of the slot at " << s.X << ","
                                              << s.Y;
    }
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

// The atlas keeps no image of itself: a texture of stale ink, written with the pending uploads only, must
// show every glyph's ink and a clear ring around it, before and after the atlas starts afresh.
TEST(GlyphAtlas, UploadsLeaveEachGlyphInAClearRingWhateverTheTextureHeld) {
  GlyphAtlas atlas(48, 40, 1);
  Texture texture(atlas, 0xEE);
  std::vector<std::pair<GlyphAtlas::Slot, std::uint8_t>> placed;
  const auto fill = [&](std::uint32_t firstId) {
    placed.clear();
    // Glyphs of different heights on one shelf, so a short one has room below it that no upload wrote
    // before, and a tall one on the next shelf.
    for (std::uint32_t i = 0;; ++i) {
      const int w = 3 + static_cast<int>(i % 3) * 4, h = 2 + static_cast<int>(i % 4) * 3;
      const auto ink = static_cast<std::uint8_t>(10 + i);
      auto slot = atlas.Insert({0, firstId + i, 40}, Bitmap(w, h, ink));
      if (!slot) break;
      placed.emplace_back(*slot, ink);
    }
    ASSERT_GT(placed.size(), 6u);
    EXPECT_EQ(atlas.Pending().size(), placed.size());
    texture.Apply(atlas);
    EXPECT_FALSE(atlas.Dirty());
  };
  fill(0);
  for (const auto& [slot, ink] : placed) ExpectInkInAClearRing(texture, slot, ink, "first fill");
  // Afresh, other glyphs land where the old ones' ink still is in the texture.
  atlas.Clear();
  fill(100);
  for (const auto& [slot, ink] : placed) ExpectInkInAClearRing(texture, slot, ink, "after clear");
  EXPECT_GT(atlas.UsedHeight(), 20);
  EXPECT_LE(atlas.UsedHeight(), atlas.Height());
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

  atlas.Clear();
  EXPECT_FALSE(atlas.Dirty());  // what was waiting belongs to the slots forgotten
  EXPECT_EQ(atlas.Count(), 0u);
  EXPECT_FALSE(atlas.Find({0, 0, 40}));
  EXPECT_EQ(atlas.UsedHeight(), 0);
  EXPECT_TRUE(atlas.Insert({0, 100, 40}, Bitmap(10, 10, 7)));
}

TEST(GlyphAtlas, AColourAtlasKeepsFourBytesAPixel) {
  GlyphAtlas atlas(64, 64, 1, 4);
  GlyphBitmap colour;
  colour.Colour = true;
  colour.Width = 3;
  colour.Height = 2;
  for (int i = 0; i < 6; ++i) colour.Rgba.insert(colour.Rgba.end(), {10, 20, 30, static_cast<std::uint8_t>(40 + i)});
  auto slot = atlas.Insert({2, 7, 40}, colour);
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot->Width, 3);
  Texture texture(atlas, 0xEE);
  texture.Apply(atlas);
  EXPECT_EQ(texture.At(slot->X + 2, slot->Y + 1, 3), 45);  // the last pixel's alpha, in place
  EXPECT_EQ(texture.At(slot->X, slot->Y, 2), 30);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(texture.At(slot->X + 3, slot->Y + 1, c), 0);  // the clear ring, all four bytes of it
    EXPECT_EQ(texture.At(slot->X, slot->Y - 1, c), 0);
  }

  // A coverage bitmap has no place in a colour atlas (nor colour in a coverage one): remembered as empty.
  auto grey = atlas.Insert({2, 8, 40}, Bitmap(4, 4, 9));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->Width, 0);
  EXPECT_FALSE(atlas.Dirty());
  GlyphAtlas coverage(64, 64);
  auto wrong = coverage.Insert({2, 7, 40}, colour);
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->Width, 0);
}

TEST(GlyphAtlas, SizesAreKeptToAQuarterPixel) {
  EXPECT_EQ(GlyphAtlas::KeyFor(0, 5, 20.1f), GlyphAtlas::KeyFor(0, 5, 20.0f));
  EXPECT_NE(GlyphAtlas::KeyFor(0, 5, 20.2f), GlyphAtlas::KeyFor(0, 5, 20.0f));
  EXPECT_EQ(GlyphAtlas::PixelSizeOf(GlyphAtlas::KeyFor(1, 5, 20.2f)), 20.25f);
}

}  // namespace
}  // namespace lr::test
