// One FreeType face opened from a font file: character coverage, sizing, metrics and glyph rasterising.
// Internal to the text facility. A face keeps one current size, so it is used from one thread at a time.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/text/FontLocator.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextResult.h"

namespace lr {

class FontFace {
 public:
  static TextResult<FontFace> Open(FT_Library library, const FontFile& file);

  FT_Face Handle() const { return face.get(); }
  const FontFile& File() const { return file; }

  bool HasCodePoint(char32_t codePoint) const;
  // A face of fixed-size colour bitmaps (emoji): it is shaped and drawn at its one strike and scaled by
  // Scale() to the asked size.
  bool IsColourBitmap() const { return strikePixels > 0; }
  // The asked size over the size the face really has set (1 for outline faces).
  float Scale() const { return scale; }
  std::uint32_t GlyphCount() const;

  // Sets the size that shaping and rasterising use; the caller has checked that pixelSize is sensible.
  TextResult<bool> SetPixelSize(float pixelSize);
  // At the current size.
  FontMetrics Metrics() const;
  // At the current size; an empty bitmap for glyphs without ink (a space).
  TextResult<GlyphBitmap> Rasterize(std::uint32_t glyphId);

 private:
  struct Deleter {
    void operator()(FT_Face handle) const { FT_Done_Face(handle); }
  };
  FontFace(FT_Face handle, FontFile fontFile) : face(handle), file(std::move(fontFile)) {}
  TextResult<GlyphBitmap> RasterizeColour(std::uint32_t glyphId);

  std::unique_ptr<std::remove_pointer_t<FT_Face>, Deleter> face;
  FontFile file;
  float strikePixels = 0;  // the pixel size of the selected strike of a bitmap face; 0 for outlines
  float scale = 1;
};

}  // namespace lr
