// Shelf packing of glyph bitmaps.
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lr {

GlyphAtlas::GlyphAtlas(int w, int h, int pad, int ch)
    : width(std::max(w, 1)), height(std::max(h, 1)), padding(std::max(pad, 0)), channels(ch == 4 ? 4 : 1) {}

GlyphAtlas::Key GlyphAtlas::KeyFor(std::uint32_t face, std::uint32_t glyphId, float pixelSize) {
  return {face, glyphId, std::max(1, static_cast<int>(std::lround(pixelSize * 4.0f)))};
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Find(const Key& key) const {
  auto it = slots.find(key);
  if (it == slots.end()) return std::nullopt;
  return it->second;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Insert(const Key& key, const GlyphBitmap& bitmap) {
  const bool colour = channels == 4;
  const std::vector<std::uint8_t>& data = colour ? bitmap.Rgba : bitmap.Coverage;
  const auto needed = static_cast<std::size_t>(std::max(bitmap.Width, 0)) * static_cast<std::size_t>(std::max(bitmap.Height, 0)) *
                      static_cast<std::size_t>(channels);
  if (bitmap.Colour != colour || data.size() < needed)
    return Insert(key, 0, 0, nullptr, bitmap.Left, bitmap.Top);
  return Insert(key, bitmap.Width, bitmap.Height, data.data(), bitmap.Left, bitmap.Top);
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Insert(const Key& key, int pixelWidth, int pixelHeight,
                                                   const std::uint8_t* data, int left, int top) {
  if (auto found = Find(key)) return found;
  Slot slot{0, 0, pixelWidth, pixelHeight, left, top};
  if (pixelWidth <= 0 || pixelHeight <= 0 || data == nullptr) {
    slot.Width = slot.Height = 0;
    return slots[key] = slot;
  }
  // Padding on the left and top of each glyph (and the atlas edges), so linear filtering never
  // reaches a neighbour's ink.
  const int w = pixelWidth + padding, h = pixelHeight + padding;
  if (w + padding > width || h + padding > height) return std::nullopt;
  if (shelfX + w + padding > width) {  // next shelf
    shelfY += shelfHeight;
    shelfX = 0;
    shelfHeight = 0;
  }
  if (shelfY + h + padding > height) return std::nullopt;
  slot.X = shelfX + padding;
  slot.Y = shelfY + padding;
  shelfX += w;
  shelfHeight = std::max(shelfHeight, h);
  // The frame fits: the checks above leave the padding free on all four sides, and it never reaches a
  // neighbour's ink, which keeps its own padding on its left and top.
  Upload& upload = pending.emplace_back();
  upload.X = slot.X - padding;
  upload.Y = slot.Y - padding;
  upload.Width = pixelWidth + 2 * padding;
  upload.Height = pixelHeight + 2 * padding;
  const auto ch = static_cast<std::size_t>(channels);
  const auto uploadRow = static_cast<std::size_t>(upload.Width) * ch;
  upload.Pixels.assign(uploadRow * static_cast<std::size_t>(upload.Height), 0);
  for (int row = 0; row < pixelHeight; ++row)
    std::memcpy(&upload.Pixels[static_cast<std::size_t>(row + padding) * uploadRow + static_cast<std::size_t>(padding) * ch],
                &data[static_cast<std::size_t>(row) * static_cast<std::size_t>(pixelWidth) * ch],
                static_cast<std::size_t>(pixelWidth) * ch);
  return slots[key] = slot;
}

void GlyphAtlas::Clear() {
  slots.clear();
  pending.clear();
  shelfX = shelfY = shelfHeight = 0;
}

}  // namespace lr
