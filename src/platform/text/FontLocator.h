// Finds font files through fontconfig by family and language.
// Depends on nothing of ours beyond TextResult.
#pragma once

#include <string>

#include "platform/text/TextResult.h"

namespace lr {

struct FontQuery {
  std::string Family;    // e.g. "Noto Sans Arabic"
  std::string Language;  // BCP 47 tag the face is for, e.g. "ar"; also given to the shaper for its runs
};

struct FontFile {
  std::string Path;
  int FaceIndex = 0;   // face within a collection file
  std::string Family;  // the family fontconfig reports for the file
  std::string Language;
};

// The best match fontconfig has for the query, or FontNotFound when no installed face carries that family:
// fontconfig always offers some face, and a silent substitute would shape with the wrong glyphs.
TextResult<FontFile> FindFont(const FontQuery& query);

// A face that has the character, the closest to the preferred family among those that do (fontconfig's
// order), or FontNotFound when no installed face has it. Used to fill in what the configured faces lack
// (symbols such as "∞", emoji).
// With colourOnly, only colour faces (emoji) count.
TextResult<FontFile> FindFontCovering(char32_t codePoint, const std::string& preferredFamily = "Noto Sans",
                                      bool colourOnly = false);

}  // namespace lr
