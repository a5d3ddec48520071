// Value types of the text facility: shaped lines (glyphs in visual order, positions in pixels), font metrics,
// glyph coverage bitmaps.
// Plain data so that renderers and widgets can use them without any font library.
#pragma once

#include <cstdint>
#include <vector>

namespace lr {

// Base (paragraph) direction. Auto takes the direction of the first strong character, left to right if none.
enum class Direction { Auto, Ltr, Rtl };

struct ShapedGlyph {
  std::uint32_t GlyphId = 0;  // index of the glyph in its face
  std::uint32_t Face = 0;     // index into TextShaper::Faces()
  std::uint32_t Cluster = 0;  // byte offset into the shaped UTF-8 string of the first character it shows
  float X = 0;                // pen position of the glyph origin, from the left end of the line
  float XAdvance = 0;
  float YAdvance = 0;
  float XOffset = 0;          // draw at (X + XOffset, baseline + YOffset); y grows upwards as in the font
  float YOffset = 0;
  bool RightToLeft = false;   // the character it shows is laid out right to left (odd bidi level)
};

// One line of text. Glyphs run left to right in display order, whatever the direction.
struct ShapedText {
  std::vector<ShapedGlyph> Glyphs;
  float Advance = 0;                  // width of the line in pixels: sum of the advances
  float PixelSize = 0;
  Direction BaseDirection = Direction::Ltr;  // resolved, never Auto
  // The bytes of the shaped string this line shows, in logical order (a wrapped line leaves out the spaces
  // it was broken at).
  std::uint32_t Start = 0;
  std::uint32_t End = 0;
};

// A paragraph (or several, split at line breaks) broken into lines that fit a width.
struct WrappedText {
  std::vector<ShapedText> Lines;
  // A word had to be broken between characters (or, when words are kept whole, a line is wider than asked).
  bool Overflow = false;
};

// Vertical metrics of the faces at a pixel size, for stacking lines. Descender is positive below the baseline.
struct FontMetrics {
  float Ascender = 0;
  float Descender = 0;
  float LineHeight = 0;
};

// The bitmap of one glyph, rows top to bottom: 8-bit coverage (Width bytes a row), or for a colour glyph
// (emoji) premultiplied RGBA (4 x Width bytes a row) in Rgba, with Coverage empty.
struct GlyphBitmap {
  int Width = 0;
  int Height = 0;
  int Left = 0;  // from the pen position to the left edge of the bitmap
  int Top = 0;   // from the baseline up to the top row
  std::vector<std::uint8_t> Coverage;
  bool Colour = false;
  std::vector<std::uint8_t> Rgba;
};

}  // namespace lr
