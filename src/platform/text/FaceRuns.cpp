// Face choice per character, merged into runs.
#include "platform/text/FaceRuns.h"

#include <hb.h>

#include <optional>

namespace lr {
namespace {

bool BelongsToNoScript(char32_t codePoint) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), codePoint);
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

std::vector<FaceRun> SplitIntoFaceRuns(std::span<const char32_t> codePoints, std::uint32_t faceCount,
                                       const std::function<bool(std::uint32_t, char32_t)>& hasCodePoint,
                                       const std::function<bool(std::uint32_t, char32_t)>& keepsNeutral) {
  std::vector<FaceRun> runs;
  std::optional<std::uint32_t> previous;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    const char32_t codePoint = codePoints[i];
    std::uint32_t face = 0;
    // Keeping neutral characters with their neighbour avoids breaking a run (and its joining and kerning)
    // at every space or combining mark.
    if (previous && BelongsToNoScript(codePoint) && hasCodePoint(*previous, codePoint) &&
        (!keepsNeutral || keepsNeutral(*previous, codePoint))) {
      face = *previous;
    } else {
      for (std::uint32_t candidate = 0; candidate < faceCount; ++candidate) {
        if (hasCodePoint(candidate, codePoint)) {
          face = candidate;
          break;
        }
      }
    }
    if (!runs.empty() && runs.back().Face == face) {
      ++runs.back().Length;
    } else {
      runs.push_back(FaceRun{face, i, 1});
    }
    previous = face;
  }
  return runs;
}

}  // namespace lr
