// Grapheme clusters on HarfBuzz's character categories.
#include "platform/text/Graphemes.h"

#include <hb.h>

namespace lr {
namespace {

constexpr char32_t ZeroWidthJoiner = 0x200D;
constexpr char32_t TextSelector = 0xFE0E;
constexpr char32_t EmojiSelector = 0xFE0F;
constexpr char32_t Keycap = 0x20E3;

bool IsSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool IsTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }
bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

bool IsMark(char32_t c) {
  const hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// What extends the character before it rather than starting one of its own.
bool Extends(char32_t c) {
  return c == ZeroWidthJoiner || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || IsSkinTone(c) || IsTag(c) ||
         (c >= 0xE0100 && c <= 0xE01EF) || IsMark(c);
}

// Characters an emoji joiner sequence is made of: the pictures and the symbols of the older blocks
// (arrows, dingbats, the signs for male and female, ...) that have emoji forms.
bool IsPictographic(char32_t c) {
  return IsEmojiPicture(c) || (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) ||
         (c >= 0x25A0 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x297F) || (c >= 0x2B00 && c <= 0x2BFF) ||
         c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
         c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

}  // namespace

bool IsEmojiPicture(char32_t c) { return c >= 0x1F000 && c <= 0x1FAFF && !IsSkinTone(c) && !IsRegionalIndicator(c); }

bool IsSequenceControl(char32_t c) { return c == ZeroWidthJoiner || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F); }

std::vector<Grapheme> SplitIntoGraphemes(std::span<const char32_t> codePoints) {
  std::vector<Grapheme> graphemes;
  std::size_t i = 0;
  while (i < codePoints.size()) {
    Grapheme g{i, 1, false};
    const char32_t first = codePoints[i];
    bool textSelected = false;
    bool emojiMarked = false;
    if (IsRegionalIndicator(first) && i + 1 < codePoints.size() && IsRegionalIndicator(codePoints[i + 1])) {
      g.Length = 2;
      emojiMarked = true;
    }
    const bool pictographic = IsPictographic(first);
    for (std::size_t k = i + g.Length; k < codePoints.size(); ++k) {
      const char32_t c = codePoints[k];
      if (Extends(c)) {
        ++g.Length;
        if (c == EmojiSelector || c == Keycap || IsTag(c) || (IsSkinTone(c) && pictographic)) emojiMarked = true;
        if (c == TextSelector) textSelected = true;
        continue;
      }
      // A joiner after a picture joins the next picture to it.
      if (pictographic && codePoints[k - 1] == ZeroWidthJoiner && IsPictographic(c)) {
        ++g.Length;
        emojiMarked = true;
        continue;
      }
      break;
    }
    g.Emoji = emojiMarked || (IsEmojiPicture(first) && !textSelected);
    graphemes.push_back(g);
    i += g.Length;
  }
  return graphemes;
}

}  // namespace lr
