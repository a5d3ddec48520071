// UTF-8 decoding and the character classes of the nickname rules.
#include "GameData/NickName.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <vector>

namespace GameData {

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200c;
constexpr char32_t kZeroWidthJoiner = 0x200d;
constexpr char32_t kEmojiPresentation = 0xfe0f;
constexpr char32_t kWavingBlackFlag = 0x1f3f4;
constexpr char32_t kCancelTag = 0xe007f;

// Decodes strictly; false on the first ill-formed sequence.
bool Decode(std::string_view text, std::vector<char32_t>& out) {
  while (!text.empty()) {
    const std::optional<CodePoint> cp = DecodeFirst(text);
    if (!cp) return false;
    out.push_back(cp->Value);
    text.remove_prefix(cp->Length);
  }
  return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f); }

bool IsMark(char32_t cp) {
  const std::int8_t type = u_charType(static_cast<UChar32>(cp));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Characters that draw nothing a reader could tell apart from an empty name: white space, the
// default-ignorable code points (joiners, soft hyphen, variation selectors, tags, the Hangul fillers), the
// blank Braille pattern, and combining marks, which draw only on a base.
bool IsInvisible(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  if (cp == 0x2800) return true;
  if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
    return true;
  return IsMark(cp);
}

bool IsArabicLetter(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const auto c = static_cast<UChar32>(cp);
  return u_isalpha(c) && uscript_getScript(c, &status) == USCRIPT_ARABIC && U_SUCCESS(status);
}

bool IsEmoji(char32_t cp) { return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EXTENDED_PICTOGRAPHIC) != 0; }

// Tag letters and digits, which spell a region inside a flag's tag sequence.
bool IsTagSpec(char32_t cp) { return (cp >= 0xe0030 && cp <= 0xe0039) || (cp >= 0xe0061 && cp <= 0xe007a); }

// A joiner at `i` that a script rule needs: ZWNJ or ZWJ between Arabic letters (the marks on the letter
// before it aside), where it chooses the letters' joining forms; ZWJ between emoji (after the skin tone or
// presentation selector of the first), where it makes one emoji of both.
bool JoinerIsNeeded(const std::vector<char32_t>& cps, std::size_t i) {
  if (i == 0 || i + 1 >= cps.size()) return false;
  std::size_t before = i - 1;
  while (before > 0 && IsMark(cps[before])) --before;
  if (IsArabicLetter(cps[before]) && IsArabicLetter(cps[i + 1])) return true;
  if (cps[i] != kZeroWidthJoiner) return false;
  before = i - 1;
  while (before > 0 && (cps[before] == kEmojiPresentation ||
                        u_hasBinaryProperty(static_cast<UChar32>(cps[before]), UCHAR_EMOJI_MODIFIER))) {
    --before;
  }
  return IsEmoji(cps[before]) && IsEmoji(cps[i + 1]);
}

// Which hidden code points of `cps` a script rule needs: the joiners above and the tags of a flag's tag
// sequence (the waving black flag, tag letters or digits, the cancel tag).
std::vector<bool> NeededHidden(const std::vector<char32_t>& cps) {
  std::vector<bool> needed(cps.size(), false);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == kZeroWidthJoiner || cps[i] == kZeroWidthNonJoiner) {
      needed[i] = JoinerIsNeeded(cps, i);
    } else if (cps[i] == kWavingBlackFlag) {
      std::size_t end = i + 1;
      while (end < cps.size() && IsTagSpec(cps[end])) ++end;
      if (end > i + 1 && end < cps.size() && cps[end] == kCancelTag) {
        for (std::size_t t = i + 1; t <= end; ++t) needed[t] = true;
        i = end;
      }
    }
  }
  return needed;
}

}  // namespace

std::optional<CodePoint> DecodeFirst(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = p[0];
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    return CodePoint{lead, 1};
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2, cp = lead & 0x1f, min = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, cp = lead & 0x0f, min = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xc0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (p[i] & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
  return CodePoint{cp, length};
}

std::optional<std::size_t> CountCodePoints(std::string_view text) {
  std::vector<char32_t> cps;
  if (!Decode(text, cps)) return std::nullopt;
  return cps.size();
}

bool IsBidiControl(char32_t cp) { return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_BIDI_CONTROL) != 0; }

bool IsHiddenCharacter(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  // Stands in for an embedded object that a name cannot carry: it shows as a box, or as nothing.
  if (cp == 0xfffc) return true;
  if (u_hasBinaryProperty(c, UCHAR_NONCHARACTER_CODE_POINT)) return true;
  switch (u_charType(c)) {
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> CheckNickName(std::string_view nickName, int maxCodePoints) {
  std::vector<char32_t> cps;
  if (!Decode(nickName, cps)) return "NickName is not valid UTF-8";
  const std::vector<bool> needed = NeededHidden(cps);
  bool allInvisible = true;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t cp = cps[i];
    if (IsControl(cp)) return "NickName holds control characters";
    // An override or isolate reorders the rest of its leaderboard row, and a mark hides in a name.
    if (IsBidiControl(cp)) return "NickName holds bidirectional control characters";
    if (IsHiddenCharacter(cp) && !needed[i]) return "NickName holds characters that draw nothing or hide text";
    if (!IsInvisible(cp)) allInvisible = false;
  }
  if (allInvisible) return "NickName is empty";
  if (cps.size() > static_cast<std::size_t>(maxCodePoints))
    return "NickName is longer than " + std::to_string(maxCodePoints) + " characters";
  return std::nullopt;
}

}  // namespace GameData
