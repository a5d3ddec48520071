// Finds font files by family and language: among the system's installed fonts through fontconfig, or among
// the files of a packaged font directory (the web build's, which has no system fonts; or one given with
// UsePackagedFonts or $LR_FONT_DIR). Depends on nothing of ours beyond TextResult.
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
  std::string Family;  // the family the system (or the file itself, when packaged) gives
  std::string Language;
};

// From here on, fonts come from the font files in the directory (read once: family, style, characters);
// an empty directory goes back to the system's fonts. Set before the first text is shaped.
void UsePackagedFonts(std::string directory);
// The directory in use: the one set above, else $LR_FONT_DIR, else the build's own (none on the desktop).
std::string PackagedFontDirectory();

// The best match for the query, or FontNotFound when no face carries that family: fontconfig always
// offers some face, and a silent substitute would shape with the wrong glyphs. A packaged family in
// several styles answers with its regular face.
TextResult<FontFile> FindFont(const FontQuery& query);

// A face that has the character, the closest to the preferred family among those that do (fontconfig's
// order; packaged: the preferred family, else the first file by name), or FontNotFound when none has it. Used to fill in what the configured faces lack
// (symbols such as "∞", emoji).
// With colourOnly, only colour faces (emoji) count.
TextResult<FontFile> FindFontCovering(char32_t codePoint, const std::string& preferredFamily = "Noto Sans",
                                      bool colourOnly = false);

}  // namespace lr
