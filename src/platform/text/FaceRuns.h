// Splits a line into runs of one face each. The face is chosen for each grapheme cluster as a whole, so a
// letter keeps its marks and an emoji sequence stays one picture: the first face that has the whole cluster
// wins, an emoji presentation sequence goes to a colour face first, and clusters that belong to no script
// (spaces, punctuation, digits) stay with the face of the text around them.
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

using FaceTest = std::function<bool(std::uint32_t face, char32_t codePoint)>;

// hasCodePoint(face, codePoint) tells whether a face covers a character; faces are tried in order 0..faceCount-1.
// A face has a cluster when it has each of its characters but the joiners and variation selectors. Clusters
// no face has go to the first face that has their first character, else to face 0, which shows them as its
// missing-glyph box.
// keepsNeutral(face, codePoint), when given, tells whether a neutral character may stay with that face; a colour
// emoji face has digits and spaces of its own, but they belong to the text face, not to the pictures.
// isColour(face), when given, names the colour faces that emoji presentation sequences are tried on first.
std::vector<FaceRun> SplitIntoFaceRuns(std::span<const char32_t> codePoints, std::uint32_t faceCount,
                                       const FaceTest& hasCodePoint, const FaceTest& keepsNeutral = {},
                                       const std::function<bool(std::uint32_t face)>& isColour = {});

}  // namespace lr
