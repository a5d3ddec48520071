// The rules a nickname must meet to be registered, shared by the game (which checks a name before it
// sends it) and the server (which refuses what breaks them). Names are kept byte for byte; these rules
// only accept or refuse them. Unicode properties come from ICU.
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

// Whether `cp` is a bidirectional control (embeddings, overrides, isolates and the directional marks).
bool IsBidiControl(char32_t cp);

// Whether `cp` draws nothing of its own or stands for something not shown: format characters (Cf),
// private-use (Co) and unassigned (Cn) code points, line and paragraph separators, noncharacters and the
// object replacement character. A name refuses them, save the joiners and tags a script needs.
bool IsHiddenCharacter(char32_t cp);

// None when `nickName` may be registered, otherwise the reason: not UTF-8, control characters, bidi
// controls, hidden characters (above; a zero-width joiner or non-joiner between two Arabic letters or a
// joiner between two emoji, and the tags of a flag's tag sequence, are allowed), nothing visible (white
// space, default-ignorable code points, fillers, combining marks without a base), or more than
// `maxCodePoints` code points.
std::optional<std::string> CheckNickName(std::string_view nickName, int maxCodePoints);

}  // namespace GameData
