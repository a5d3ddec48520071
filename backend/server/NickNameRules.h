// The rules a nickname or a player identifier must meet before it is stored, and the escaping of stored
// text for a terminal. The text itself is stored byte for byte; these rules only accept or refuse it. The
// nickname rules are the game's own (GameData), so that the device and the server agree on every name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "GameData/NickName.h"

namespace backend {

using GameData::CheckNickName;
using GameData::CodePoint;
using GameData::CountCodePoints;
using GameData::DecodeFirst;

// None when `playerId` may be stored or looked up: well-formed UTF-8 without control characters. (Present,
// non-empty and short enough is the caller's check.)
std::optional<std::string> CheckPlayerIdText(std::string_view playerId);

// `text` made safe to print on a terminal, one line, and visible to the last character: a backslash is
// doubled, tab, line feed and carriage return become \t \n \r, other C0 controls, DEL and ill-formed bytes
// \xNN, C1 controls, bidi controls, hidden characters (format, private-use, unassigned, separators,
// noncharacters), other default-ignorable code points and white space other than the ASCII space \u{N}.
// Everything else is left as it is. UnescapeFromTerminal reads it back.
std::string EscapeForTerminal(std::string_view text);

// The bytes that EscapeForTerminal printed as `shown`, so that an operator can paste what a listing shows;
// none when a backslash starts no escape of that form.
std::optional<std::string> UnescapeFromTerminal(std::string_view shown);

}  // namespace backend
