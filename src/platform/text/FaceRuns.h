// Splits a line into runs of one face each: the first face that has a character wins, and characters that
// belong to no script (spaces, punctuation, digits, marks) stay with the face of the text around them.
// Internal to the text facility.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lr {

struct FaceRun {
  std::uint32_t Face = 0;
  std::size_t Start = 0;   // index of the first code point
  std::size_t Length = 0;  // number of code points
};

// hasCodePoint(face, codePoint) tells whether a face covers a character; faces are tried in order 0..faceCount-1.
// Characters no face covers go to face 0, which shows them as its missing-glyph box.
// keepsNeutral(face, codePoint), when given, tells whether a neutral character may stay with that face; a colour
// emoji face has digits and spaces of its own, but they belong to the text face, not to the pictures.
std::vector<FaceRun> SplitIntoFaceRuns(std::span<const char32_t> codePoints, std::uint32_t faceCount,
                                       const std::function<bool(std::uint32_t, char32_t)>& hasCodePoint,
                                       const std::function<bool(std::uint32_t, char32_t)>& keepsNeutral = {});

}  // namespace lr
