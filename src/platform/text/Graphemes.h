// Splits text into the characters a reader sees (grapheme clusters: a letter with its marks, an emoji
// sequence, a flag) and tells which of them ask to be drawn as colour pictures.
// Internal to the text facility.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace lr {

struct Grapheme {
  std::size_t Start = 0;   // index of the first code point
  std::size_t Length = 0;  // number of code points
  // An emoji presentation sequence: a picture shown in colour by default, or any character followed by the
  // emoji selector, a keycap, a skin tone, a joined picture or tags; a flag of two regional indicators.
  bool Emoji = false;
};

// Extended grapheme clusters, close to the Unicode segmentation rules: marks, joiners, selectors, skin tones
// and tags extend the character before them, a joiner between pictures joins them, and regional indicators
// pair up. Hangul syllable sequences are not joined (no face of the game has Hangul).
std::vector<Grapheme> SplitIntoGraphemes(std::span<const char32_t> codePoints);

// Pictures shown in colour without an emoji selector (the emoji blocks beyond the basic plane).
bool IsEmojiPicture(char32_t codePoint);

// Code points a face needs no glyph for to show its sequence: joiners and variation selectors.
bool IsSequenceControl(char32_t codePoint);

}  // namespace lr
