// Places a label's glyphs in its screen rectangle: shaping (right-to-left labels with a right-to-left base
// direction), automatic sizing, line stacking and alignment. Headless: it needs fonts, not GL.
// Main thread only. Depends on the text facility and the widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/text/TextResult.h"
#include "platform/ui/UiRect.h"

namespace lr {

class Label;
class TextShaper;

struct PlacedGlyph {
  std::uint32_t GlyphId = 0;
  std::uint32_t Face = 0;
  Vec2 Origin{0.0f};  // the pen position on the baseline, screen pixels, y up
  std::uint32_t Cluster = 0;  // byte offset into the label's text of the first character it shows
  float Advance = 0;
  bool RightToLeft = false;
};

// The bytes of the label's text a line shows, in logical order, and its glyphs in Glyphs.
struct LabelLine {
  std::uint32_t Start = 0, End = 0;
  std::size_t FirstGlyph = 0, GlyphCount = 0;
  bool RightToLeft = false;  // the line's base direction
};

struct LabelLayout {
  float PixelSize = 0;  // in screen pixels (the label's size times the scale)
  bool Fits = true;  // false: automatic sizing could not fit the text even at the smallest size
  std::vector<PlacedGlyph> Glyphs;
  // One box a line, from its left end to its advance, from the descender up to the ascender.
  std::vector<Rect> Lines;
  std::vector<LabelLine> LineRanges;  // one for each box in Lines
};

// The size is the label's FontSize, or with AutoSize the largest whole size in [AutoSizeMin, AutoSizeMax]
// at which every line fits the area's width and the stacked lines its height; with WordWrap the text is
// first wrapped at spaces to the area's width. Sizes are the label's, in its canvas's units; scale takes them
// to the area's screen pixels. Errors of the text facility (bad UTF-8, no fonts) come back as they are.
TextResult<LabelLayout> LayOutLabel(TextShaper& shaper, const Label& label, const Rect& area, float scale = 1.0f);

// Where a caret before the character at byteOffset of the text stands: x on the screen and the box of its
// line (a caret at the end stands after the last character). Right-to-left characters have their leading
// edge on the right. A layout without lines gives the area's left edge.
struct CaretPlace {
  float X = 0;
  float Bottom = 0;
  float Height = 0;
};
CaretPlace CaretPosition(const LabelLayout& layout, std::uint32_t byteOffset);

}  // namespace lr
