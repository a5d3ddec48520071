// Where the glyph bitmaps a renderer has drawn lie in one texture, packed in rows (shelves), so all text
// draws from a single texture: 8-bit coverage, or (with 4 channels) premultiplied RGBA for colour glyphs and
// sprites. Knows nothing of GL and keeps no image of the whole atlas: each inserted bitmap waits in Pending()
// until the renderer has copied it into its texture and called MarkClean().
// Main thread only. Depends on the text facility's value types only.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/text/ShapedText.h"

namespace lr {

class GlyphAtlas {
 public:
  struct Key {
    std::uint32_t Face = 0;
    std::uint32_t GlyphId = 0;
    int QuarterPixels = 0;  // the pixel size in quarters of a pixel
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  // Where a glyph's bitmap lies in the atlas, and its bearing (see GlyphBitmap).
  struct Slot {
    int X = 0, Y = 0;  // top-left, rows counted from the top
    int Width = 0, Height = 0;
    int Left = 0, Top = 0;
  };
  // A rectangle of the atlas to write: a bitmap inside a cleared frame as wide as the padding, so whatever
  // the texture held there before, filtering at the bitmap's edges reads no ink but its own.
  struct Upload {
    int X = 0, Y = 0;  // top-left, rows counted from the top
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;  // rows from the top, Width x Channels() bytes each
  };

  explicit GlyphAtlas(int width = 1024, int height = 1024, int padding = 1, int channels = 1);

  static Key KeyFor(std::uint32_t face, std::uint32_t glyphId, float pixelSize);
  // The pixel size a key stands for (what the glyph is rasterised at).
  static float PixelSizeOf(const Key& key) { return static_cast<float>(key.QuarterPixels) / 4.0f; }

  std::optional<Slot> Find(const Key& key) const;
  // Copies the bitmap in. No value when the atlas is full (clear it and insert again) or the bitmap could
  // never fit. A bitmap without ink takes no room, and so does one of the other kind (coverage in a colour
  // atlas or colour in a coverage one).
  std::optional<Slot> Insert(const Key& key, const GlyphBitmap& bitmap);
  // Pixels of Channels() bytes each, rows from the top.
  std::optional<Slot> Insert(const Key& key, int pixelWidth, int pixelHeight, const std::uint8_t* pixels, int left = 0,
                             int top = 0);
  // Forgets every slot; the texture's old contents need not be cleared, since every bitmap comes with its frame.
  void Clear();

  int Width() const { return width; }
  int Height() const { return height; }
  int Channels() const { return channels; }
  std::size_t Count() const { return slots.size(); }
  // Rows from the top that shelves have taken so far.
  int UsedHeight() const { return shelfY + shelfHeight; }
  // The bitmaps inserted since the last MarkClean, in order.
  const std::vector<Upload>& Pending() const { return pending; }
  bool Dirty() const { return !pending.empty(); }
  void MarkClean() { pending.clear(); }

 private:
  int width, height, padding, channels;
  std::map<Key, Slot> slots;
  std::vector<Upload> pending;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

}  // namespace lr
