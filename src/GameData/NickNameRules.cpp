// UTF-8 decoding and the character classes of the text rules; the Unicode properties come from ICU.
#include "GameData/NickNameRules.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace GameData {

namespace {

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

bool IsBidiControl(char32_t cp) { return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_BIDI_CONTROL) != 0; }

// Characters that draw nothing a reader could tell apart from an empty name: white space, the
// default-ignorable code points (joiners, soft hyphen, variation selectors, tags, the Hangul fillers), the
// blank Braille pattern, and combining marks, which draw only on a base.
bool IsInvisible(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  if (cp == 0x2800) return true;
  if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
    return true;
  const std::int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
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

std::optional<std::string> CheckNickName(std::string_view nickName, int maxCodePoints) {
  std::vector<char32_t> cps;
  if (!Decode(nickName, cps)) return "NickName is not valid UTF-8";
  bool allInvisible = true;
  for (char32_t cp : cps) {
    if (IsControl(cp)) return "NickName holds control characters";
    // An override or isolate reorders the rest of its leaderboard row, and a mark hides in a name.
    if (IsBidiControl(cp)) return "NickName holds bidirectional control characters";
    if (!IsInvisible(cp)) allInvisible = false;
  }
  if (allInvisible) return "NickName is empty";
  if (cps.size() > static_cast<std::size_t>(maxCodePoints))
    return "NickName is longer than " + std::to_string(maxCodePoints) + " characters";
  return std::nullopt;
}

std::optional<std::string> CheckPlayerIdText(std::string_view playerId) {
  std::vector<char32_t> cps;
  if (!Decode(playerId, cps)) return "PlayerId is not valid UTF-8";
  for (char32_t cp : cps)
    if (IsControl(cp)) return "PlayerId holds control characters";
  return std::nullopt;
}

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char code[16];
  while (!text.empty()) {
    const std::optional<CodePoint> cp = DecodeFirst(text);
    if (!cp) {
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(text.front()));
      out += code;
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = cp->Value;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(c));
      out += code;
    } else if (IsControl(c) || c == 0x2028 || c == 0x2029 || IsBidiControl(c)) {
      std::snprintf(code, sizeof code, "\\u{%x}", static_cast<unsigned>(c));
      out += code;
    } else {
      out.append(text.substr(0, cp->Length));
    }
    text.remove_prefix(cp->Length);
  }
  return out;
}

}  // namespace GameData
