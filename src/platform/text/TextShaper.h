// Turns UTF-8 strings into positioned glyph runs: bidi reordering, Arabic joining and ligatures, visual order.
// Owns the font library and faces; headless (no drawing). Depends on nothing of ours outside this folder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text/FontLocator.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextResult.h"

namespace lr {

// Faces keep one current size, so a shaper is used from one thread at a time (the game's main thread).
// A moved-from shaper may only be destroyed or assigned to.
class TextShaper {
 public:
  // The game's faces: Arabic first (it also has the digits and common punctuation), Latin for the rest.
  static std::vector<FontQuery> DefaultFonts();

  // Looks each query up (FontLocator.h); the first face is the primary one, later faces are fallbacks.
  static TextResult<TextShaper> Create(const std::vector<FontQuery>& fonts = DefaultFonts());
  // Opens the given files as they are, e.g. fonts shipped with the game.
  static TextResult<TextShaper> FromFiles(const std::vector<FontFile>& files);

  TextShaper(TextShaper&&) noexcept;
  TextShaper& operator=(TextShaper&&) noexcept;
  ~TextShaper();

  // The faces in fallback order; ShapedGlyph::Face and the face arguments below index this list. A shaper
  // made by Create adds installed faces to the end for characters its faces lack (symbols, emoji), so the
  // list may grow with each shaping call.
  std::span<const FontFile> Faces() const;

  // One line. Clusters are byte offsets into utf8. A line break is an error here: use ShapeLines.
  TextResult<ShapedText> Shape(std::string_view utf8, float pixelSize, Direction base = Direction::Auto);
  // One ShapedText for each line of utf8 (split at '\n', a '\r' before it dropped); each line resolves an Auto
  // direction on its own. Clusters are byte offsets into the whole of utf8.
  TextResult<std::vector<ShapedText>> ShapeLines(std::string_view utf8, float pixelSize,
                                                 Direction base = Direction::Auto);

  // Lines of utf8 no wider than maxWidth. Each paragraph (split at '\n') is broken at spaces in logical
  // order, and each of its lines is shaped on its own in the paragraph's direction (an Auto direction is
  // resolved once for the whole paragraph, so a right-to-left paragraph stays one in every line). A word
  // wider than maxWidth is broken between characters when breakWords is set, else it overflows its line;
  // either way Overflow says so. Clusters and each line's Start and End are byte offsets into utf8.
  TextResult<WrappedText> ShapeWrapped(std::string_view utf8, float pixelSize, float maxWidth,
                                       Direction base = Direction::Auto, bool breakWords = true);

  // Whether a face draws colour bitmaps (RasterizeGlyph then gives RGBA).
  bool IsColourFace(std::uint32_t face) const;

  // The bitmap of one glyph of a face at a size.
  TextResult<GlyphBitmap> RasterizeGlyph(std::uint32_t glyphId, float pixelSize, std::uint32_t face = 0);
  // Line metrics covering all faces at a size (the largest ascender, descender and line height).
  TextResult<FontMetrics> LineMetrics(float pixelSize);

 private:
  struct Impl;
  explicit TextShaper(std::unique_ptr<Impl> implementation);

  std::unique_ptr<Impl> impl;
};

}  // namespace lr
