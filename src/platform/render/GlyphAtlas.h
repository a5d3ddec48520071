// The glyph bitmaps a renderer has drawn, packed into one image in rows (shelves), so all text draws from
// a single texture: 8-bit coverage, or (with 4 channels) premultiplied RGBA for colour glyphs and sprites. Knows nothing of GL: the renderer uploads Pixels() when Dirty().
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
  void Clear();

  int Width() const { return width; }
  int Height() const { return height; }
  int Channels() const { return channels; }
  std::size_t Count() const { return slots.size(); }
  // Rows from the top, Width() x Channels() bytes each.
  const std::vector<std::uint8_t>& Pixels() const { return pixels; }
  bool Dirty() const { return dirty; }
  // The rows written since the last MarkClean, [first, last); the whole atlas after a Clear.
  int DirtyFirstRow() const { return dirtyFirst; }
  int DirtyEndRow() const { return dirtyEnd; }
  void MarkClean() {
    dirty = false;
    dirtyFirst = height;
    dirtyEnd = 0;
  }

 private:
  int width, height, padding, channels;
  std::vector<std::uint8_t> pixels;
  std::map<Key, Slot> slots;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  bool dirty = true;
  int dirtyFirst = 0, dirtyEnd = 0;
};

}  // namespace lr
