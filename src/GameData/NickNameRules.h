// The rules a nickname or a player identifier must meet before it is stored, and the escaping of stored
// text for a terminal. The text itself is stored byte for byte; these rules only accept or refuse it. The
// backend applies them to what it stores; the game checks a nickname with the same rules before sending it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace GameData {

struct CodePoint {
  char32_t Value = 0;
  std::size_t Length = 0;  // bytes
};

// The code point that `text` starts with, none when its first bytes are not well-formed UTF-8 (overlong
// forms, surrogates and anything above U+10FFFF included).
std::optional<CodePoint> DecodeFirst(std::string_view text);

// Number of code points if `text` is well-formed UTF-8, otherwise none.
std::optional<std::size_t> CountCodePoints(std::string_view text);

// None when `nickName` may be registered, otherwise the reason: not UTF-8, control characters, bidi
// controls, nothing visible (white space, default-ignorable code points, fillers, combining marks without a
// base), or more than `maxCodePoints` code points.
std::optional<std::string> CheckNickName(std::string_view nickName, int maxCodePoints);

// None when `playerId` may be stored or looked up: well-formed UTF-8 without control characters. (Present,
// non-empty and short enough is the caller's check.)
std::optional<std::string> CheckPlayerIdText(std::string_view playerId);

// `text` made safe to print on a terminal, one line: a backslash is doubled, tab, line feed and carriage
// return become \t \n \r, other C0 controls, DEL and ill-formed bytes \xNN, C1 controls, line separators and
// bidi controls \u{N}. Everything else is left as it is.
std::string EscapeForTerminal(std::string_view text);

}  // namespace GameData
