// Shaping through raqm: it itemises by bidi level and script, shapes each item with HarfBuzz on the FreeType
// faces we hand it, and returns the glyphs of the line in visual order.
#include "platform/text/TextShaper.h"

#include <fribidi.h>
#include <raqm.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/text/BaseDirection.h"
#include "platform/text/FaceRuns.h"
#include "platform/text/FontFace.h"
#include "platform/text/FreeTypeLibrary.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Utf8.h"

namespace lr {
namespace {

constexpr float MaxPixelSize = 4096.0f;

std::optional<TextError> CheckPixelSize(float pixelSize) {
  if (!std::isfinite(pixelSize) || pixelSize <= 0.0f || pixelSize > MaxPixelSize) {
    return TextError{TextErrorCode::InvalidArgument,
                     "pixel size " + std::to_string(pixelSize) + " is outside (0, " + std::to_string(MaxPixelSize) +
                         "]"};
  }
  return std::nullopt;
}

struct RaqmDeleter {
  void operator()(raqm_t* layout) const { raqm_destroy(layout); }
};
using RaqmPtr = std::unique_ptr<raqm_t, RaqmDeleter>;

float FromFixed(int value) { return static_cast<float>(value) / 64.0f; }

// Characters that draw nothing by themselves and need no face of their own.
bool IsDefaultIgnorable(char32_t c) {
  return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Characters that an emoji sequence is built of besides its pictures: joiners, variation selectors, skin
// tones, the keycap mark and tags. They stay with the emoji face; other neutral characters go back to text.
bool PartOfEmoji(char32_t c) {
  return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
         (c >= 0xE0020 && c <= 0xE007F);
}

// Which characters the bidi algorithm lays out right to left (odd embedding level) in a paragraph of the
// given base direction.
std::vector<bool> RightToLeftCharacters(std::span<const char32_t> line, Direction base) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* chars = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = base == Direction::Rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  std::vector<bool> out(line.size(), base == Direction::Rtl);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
    return out;
  for (std::size_t i = 0; i < line.size(); ++i) out[i] = (levels[i] & 1) != 0;
  return out;
}

bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }

}  // namespace

struct TextShaper::Impl {
  // Declared first so that it is destroyed after the faces.
  FreeTypeLibrary library;
  std::vector<FontFace> faces;
  std::vector<FontFile> files;
  // The faces the shaper was made with; those after them were found by coverage. Line metrics come from
  // these only, so that a face found later never moves the lines of text already laid out.
  std::size_t configuredFaces = 0;
  bool findFallbacks = false;
  std::unordered_set<char32_t> uncovered;  // no installed face has these; asked once
  std::unordered_set<char32_t> noColour;   // no installed colour face has these pictures

  // Opens, at the end of the list, an installed face that has the character, unless one is open already.
  void AddFallbackFor(char32_t codePoint, bool colour) {
    auto& none = colour ? noColour : uncovered;
    if (!findFallbacks || none.contains(codePoint)) return;
    auto found = FindFontCovering(codePoint, colour ? std::string("Noto Color Emoji") : FallbackFamily(), colour);
    if (found) {
      const FontFile& file = found.Value();
      for (const FontFile& open : files)
        if (open.Path == file.Path && open.FaceIndex == file.FaceIndex) {
          none.insert(codePoint);  // that face is open already and does not have it after all
          return;
        }
      auto face = FontFace::Open(library.Handle(), file);
      if (face && face.Value().HasCodePoint(codePoint) && (!colour || face.Value().IsColourBitmap())) {
        faces.push_back(std::move(face).Value());
        files.push_back(file);
        return;
      }
    }
    none.insert(codePoint);
  }
  bool ColourFaceHas(char32_t codePoint) const {
    return std::any_of(faces.begin(), faces.end(),
                       [&](const FontFace& f) { return f.IsColourBitmap() && f.HasCodePoint(codePoint); });
  }
  // Whether a face should draw the character: a picture goes to a colour face whenever one has it.
  bool Draws(std::uint32_t face, char32_t codePoint) const {
    if (!faces[face].HasCodePoint(codePoint)) return false;
    return faces[face].IsColourBitmap() || !IsEmojiPicture(codePoint) || !ColourFaceHas(codePoint);
  }
  // The family whose look the fallbacks should follow: the Latin face when there is one.
  std::string FallbackFamily() const { return files.size() > 1 ? files[1].Family : files[0].Family; }

  TextResult<bool> SetPixelSize(float pixelSize) {
    for (FontFace& face : faces) {
      if (auto set = face.SetPixelSize(pixelSize); !set) return set.Error();
    }
    return true;
  }

  TextResult<ShapedText> ShapeDecoded(const DecodedText& text, std::size_t first, std::size_t count,
                                      float pixelSize, Direction base);
  TextResult<bool> WrapParagraph(const DecodedText& text, std::size_t first, std::size_t count, float pixelSize,
                                 float maxWidth, Direction base, bool breakWords, WrappedText& out);
};

TextResult<bool> TextShaper::Impl::WrapParagraph(const DecodedText& text, std::size_t first, std::size_t count,
                                                 float pixelSize, float maxWidth, Direction base, bool breakWords,
                                                 WrappedText& out) {
  const std::span<const char32_t> paragraph(text.CodePoints.data() + first, count);
  const Direction direction = ResolveBaseDirection(paragraph, base);
  auto whole = ShapeDecoded(text, first, count, pixelSize, direction);
  if (!whole) return whole.Error();
  // Slack for rounding in the sums below; far under a pixel.
  const float limit = maxWidth + 1e-3f;
  if (whole.Value().Advance <= limit) {
    out.Lines.push_back(std::move(whole).Value());
    return true;
  }

  // Each character's share of the width, and where clusters begin (a line may only be cut there). Spaces
  // end joining and kerning, so the widths of words measured in the whole paragraph are those of its lines.
  std::vector<float> advance(count, 0.0f);
  std::vector<bool> clusterStart(count + 1, false);
  clusterStart[count] = true;
  for (const ShapedGlyph& glyph : whole.Value().Glyphs) {
    const auto at = static_cast<std::size_t>(
        std::lower_bound(text.ByteOffsets.begin() + static_cast<std::ptrdiff_t>(first),
                         text.ByteOffsets.begin() + static_cast<std::ptrdiff_t>(first + count), glyph.Cluster) -
        (text.ByteOffsets.begin() + static_cast<std::ptrdiff_t>(first)));
    if (at >= count) continue;
    advance[at] += glyph.XAdvance;
    clusterStart[at] = true;
  }

  std::size_t start = 0;
  while (start < count) {
    std::size_t end = count;  // the line is [start, end), its trailing spaces left out below
    std::size_t lastBreak = 0;  // 0: no space to break at yet
    float width = 0.0f;
    for (std::size_t i = start; i < count; ++i) {
      if (IsBreakingSpace(paragraph[i]) && i > start && !IsBreakingSpace(paragraph[i - 1])) lastBreak = i;
      width += advance[i];
      if (IsBreakingSpace(paragraph[i]) || width <= limit) continue;
      if (lastBreak > start) {
        end = lastBreak;
      } else if (breakWords) {
        // Not even the first word fits: cut it at the last cluster that does, keeping at least one.
        std::size_t cut = i;
        while (cut > start && !clusterStart[cut]) --cut;
        if (cut == start) {
          cut = start + 1;
          while (cut < count && !clusterStart[cut]) ++cut;
        }
        end = cut;
        out.Overflow = true;
      } else {
        std::size_t next = i;
        while (next < count && !IsBreakingSpace(paragraph[next])) ++next;
        end = next;
        out.Overflow = true;
      }
      break;
    }
    std::size_t shown = end;
    while (shown > start && IsBreakingSpace(paragraph[shown - 1])) --shown;
    auto line = ShapeDecoded(text, first + start, shown - start, pixelSize, direction);
    if (!line) return line.Error();
    if (line.Value().Advance > limit && !breakWords) out.Overflow = true;
    out.Lines.push_back(std::move(line).Value());
    start = end;
    while (start < count && IsBreakingSpace(paragraph[start])) ++start;
  }
  return true;
}

TextResult<ShapedText> TextShaper::Impl::ShapeDecoded(const DecodedText& text, std::size_t first, std::size_t count,
                                                      float pixelSize, Direction base) {
  const std::span<const char32_t> line(text.CodePoints.data() + first, count);
  ShapedText shaped;
  shaped.PixelSize = pixelSize;
  shaped.Start = text.ByteOffsets[first];
  shaped.End = text.ByteOffsets[first + count];
  // Resolved here rather than left to raqm so that the direction we report is the one it shaped with.
  shaped.BaseDirection = ResolveBaseDirection(line, base);
  if (line.empty()) return shaped;

  for (const Grapheme& g : SplitIntoGraphemes(line)) {
    // A sequence asking for a picture needs a colour face for it, even when a text face has the character.
    const char32_t lead = line[g.Start];
    if (g.Emoji && !ColourFaceHas(lead)) AddFallbackFor(lead, true);
    for (const char32_t codePoint : line.subspan(g.Start, g.Length)) {
      if (codePoint < 0x20 || IsDefaultIgnorable(codePoint)) continue;
      const bool covered =
          std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) { return f.HasCodePoint(codePoint); });
      if (!covered) AddFallbackFor(codePoint, false);
    }
  }
  if (auto set = SetPixelSize(pixelSize); !set) return set.Error();
  const std::vector<bool> rightToLeft = RightToLeftCharacters(line, shaped.BaseDirection);

  RaqmPtr layout(raqm_create());
  if (!layout) return TextError{TextErrorCode::ShapingFailed, "raqm is out of memory"};
  static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
  bool ok = raqm_set_text(layout.get(), reinterpret_cast<const std::uint32_t*>(line.data()), line.size());
  ok = ok && raqm_set_par_direction(layout.get(),
                                    shaped.BaseDirection == Direction::Rtl ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR);
  // Unhinted advances scale linearly with the size, which keeps measuring and fitting predictable.
  ok = ok && raqm_set_freetype_load_flags(layout.get(), FT_LOAD_NO_HINTING);

  const auto runs = SplitIntoFaceRuns(
      line, static_cast<std::uint32_t>(faces.size()),
      [this](std::uint32_t face, char32_t codePoint) { return Draws(face, codePoint); },
      [this](std::uint32_t face, char32_t codePoint) {
        return !faces[face].IsColourBitmap() || PartOfEmoji(codePoint);
      },
      [this](std::uint32_t face) { return faces[face].IsColourBitmap(); });
  for (const FaceRun& run : runs) {
    const FontFace& face = faces[run.Face];
    ok = ok && raqm_set_freetype_face_range(layout.get(), face.Handle(), run.Start, run.Length);
    if (!face.File().Language.empty()) {
      ok = ok && raqm_set_language(layout.get(), face.File().Language.c_str(), run.Start, run.Length);
    }
  }
  ok = ok && raqm_layout(layout.get());
  if (!ok) return TextError{TextErrorCode::ShapingFailed, "raqm could not lay out the text"};

  std::size_t glyphCount = 0;
  const raqm_glyph_t* glyphs = raqm_get_glyphs(layout.get(), &glyphCount);
  if (glyphs == nullptr && glyphCount != 0) {
    return TextError{TextErrorCode::ShapingFailed, "raqm returned no glyphs"};
  }

  shaped.Glyphs.reserve(glyphCount);
  float pen = 0.0f;
  for (std::size_t i = 0; i < glyphCount; ++i) {
    const raqm_glyph_t& glyph = glyphs[i];
    const auto face = std::find_if(faces.begin(), faces.end(),
                                   [&](const FontFace& candidate) { return candidate.Handle() == glyph.ftface; });
    if (face == faces.end() || glyph.cluster >= line.size()) {
      return TextError{TextErrorCode::ShapingFailed, "raqm returned a glyph of an unknown face or character"};
    }
    ShapedGlyph out;
    out.GlyphId = glyph.index;
    out.Face = static_cast<std::uint32_t>(face - faces.begin());
    out.Cluster = text.ByteOffsets[first + glyph.cluster];
    out.X = pen;
    // A bitmap face is shaped at its strike's size; scale its positions to the asked one.
    const float scale = face->Scale();
    out.XAdvance = FromFixed(glyph.x_advance) * scale;
    out.YAdvance = FromFixed(glyph.y_advance) * scale;
    out.XOffset = FromFixed(glyph.x_offset) * scale;
    out.YOffset = FromFixed(glyph.y_offset) * scale;
    out.RightToLeft = rightToLeft[glyph.cluster];
    pen += out.XAdvance;
    shaped.Glyphs.push_back(out);
  }
  shaped.Advance = pen;
  return shaped;
}

std::vector<FontQuery> TextShaper::DefaultFonts() {
  return {FontQuery{"Noto Sans Arabic", "ar"}, FontQuery{"Noto Sans", "en"}};
}

TextResult<TextShaper> TextShaper::Create(const std::vector<FontQuery>& fonts) {
  std::vector<FontFile> files;
  files.reserve(fonts.size());
  for (const FontQuery& query : fonts) {
    auto found = FindFont(query);
    if (!found) return found.Error();
    files.push_back(std::move(found).Value());
  }
  auto made = FromFiles(files);
  // Faces looked up on this system may be joined by others of the system for what they lack.
  if (made) made.Value().impl->findFallbacks = true;
  return made;
}

TextResult<TextShaper> TextShaper::FromFiles(const std::vector<FontFile>& files) {
  if (files.empty()) return TextError{TextErrorCode::InvalidArgument, "a text shaper needs at least one font"};
  auto library = FreeTypeLibrary::Create();
  if (!library) return library.Error();

  auto impl = std::make_unique<Impl>(Impl{std::move(library).Value(), {}, files});
  impl->faces.reserve(files.size());
  for (const FontFile& file : files) {
    auto face = FontFace::Open(impl->library.Handle(), file);
    if (!face) return face.Error();
    impl->faces.push_back(std::move(face).Value());
  }
  impl->configuredFaces = impl->faces.size();
  return TextShaper(std::move(impl));
}

TextShaper::TextShaper(std::unique_ptr<Impl> implementation) : impl(std::move(implementation)) {}
TextShaper::TextShaper(TextShaper&&) noexcept = default;
TextShaper& TextShaper::operator=(TextShaper&&) noexcept = default;
TextShaper::~TextShaper() = default;

std::span<const FontFile> TextShaper::Faces() const { return impl->files; }

TextResult<ShapedText> TextShaper::Shape(std::string_view utf8, float pixelSize, Direction base) {
  if (auto error = CheckPixelSize(pixelSize)) return *error;
  auto decoded = DecodeUtf8(utf8);
  if (!decoded) return decoded.Error();
  const DecodedText& text = decoded.Value();
  const auto lineBreak = std::find(text.CodePoints.begin(), text.CodePoints.end(), U'\n');
  if (lineBreak != text.CodePoints.end()) {
    return TextError{TextErrorCode::LineBreak,
                     "line break at byte " +
                         std::to_string(text.ByteOffsets[static_cast<std::size_t>(lineBreak - text.CodePoints.begin())]) +
                         " in single-line text; shape it with ShapeLines"};
  }
  return impl->ShapeDecoded(text, 0, text.CodePoints.size(), pixelSize, base);
}

TextResult<std::vector<ShapedText>> TextShaper::ShapeLines(std::string_view utf8, float pixelSize, Direction base) {
  if (auto error = CheckPixelSize(pixelSize)) return *error;
  auto decoded = DecodeUtf8(utf8);
  if (!decoded) return decoded.Error();
  const DecodedText& text = decoded.Value();

  std::vector<ShapedText> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = static_cast<std::size_t>(
        std::find(text.CodePoints.begin() + static_cast<std::ptrdiff_t>(start), text.CodePoints.end(), U'\n') -
        text.CodePoints.begin());
    std::size_t length = end - start;
    if (length > 0 && text.CodePoints[end - 1] == U'\r') --length;
    auto line = impl->ShapeDecoded(text, start, length, pixelSize, base);
    if (!line) return line.Error();
    lines.push_back(std::move(line).Value());
    if (end == text.CodePoints.size()) break;
    start = end + 1;
  }
  return lines;
}

TextResult<WrappedText> TextShaper::ShapeWrapped(std::string_view utf8, float pixelSize, float maxWidth,
                                                 Direction base, bool breakWords) {
  if (auto error = CheckPixelSize(pixelSize)) return *error;
  if (std::isnan(maxWidth) || maxWidth < 0.0f) {
    return TextError{TextErrorCode::InvalidArgument, "wrap width " + std::to_string(maxWidth) + " is not a width"};
  }
  auto decoded = DecodeUtf8(utf8);
  if (!decoded) return decoded.Error();
  const DecodedText& text = decoded.Value();

  WrappedText wrapped;
  std::size_t start = 0;
  while (true) {
    const auto end = static_cast<std::size_t>(
        std::find(text.CodePoints.begin() + static_cast<std::ptrdiff_t>(start), text.CodePoints.end(), U'\n') -
        text.CodePoints.begin());
    std::size_t length = end - start;
    if (length > 0 && text.CodePoints[end - 1] == U'\r') --length;
    if (auto done = impl->WrapParagraph(text, start, length, pixelSize, maxWidth, base, breakWords, wrapped); !done)
      return done.Error();
    if (end == text.CodePoints.size()) break;
    start = end + 1;
  }
  return wrapped;
}

TextResult<GlyphBitmap> TextShaper::RasterizeGlyph(std::uint32_t glyphId, float pixelSize, std::uint32_t face) {
  if (auto error = CheckPixelSize(pixelSize)) return *error;
  if (face >= impl->faces.size()) {
    return TextError{TextErrorCode::GlyphNotFound, "face " + std::to_string(face) + " does not exist (" +
                                                       std::to_string(impl->faces.size()) + " faces)"};
  }
  FontFace& fontFace = impl->faces[face];
  if (auto set = fontFace.SetPixelSize(pixelSize); !set) return set.Error();
  return fontFace.Rasterize(glyphId);
}

bool TextShaper::IsColourFace(std::uint32_t face) const {
  return face < impl->faces.size() && impl->faces[face].IsColourBitmap();
}

TextResult<FontMetrics> TextShaper::LineMetrics(float pixelSize) {
  if (auto error = CheckPixelSize(pixelSize)) return *error;
  if (auto set = impl->SetPixelSize(pixelSize); !set) return set.Error();
  FontMetrics combined;
  for (std::size_t i = 0; i < impl->configuredFaces; ++i) {
    const FontMetrics metrics = impl->faces[i].Metrics();
    combined.Ascender = std::max(combined.Ascender, metrics.Ascender);
    combined.Descender = std::max(combined.Descender, metrics.Descender);
    combined.LineHeight = std::max(combined.LineHeight, metrics.LineHeight);
  }
  return combined;
}

}  // namespace lr
