// The two ways the font locator finds faces: the system's installed fonts (fontconfig, on the desktop) and
// a directory of font files packaged with the game (the web build's, or any given one). Internal to the
// text facility; FontLocator.h says which is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/FontLocator.h"

namespace lr {

TextResult<FontFile> FindSystemFont(const FontQuery& query);
TextResult<FontFile> FindSystemFontCovering(char32_t codePoint, const std::string& preferredFamily, bool colourOnly);

TextResult<FontFile> FindPackagedFont(const std::string& directory, const FontQuery& query);
TextResult<FontFile> FindPackagedFontCovering(const std::string& directory, char32_t codePoint,
                                              const std::string& preferredFamily, bool colourOnly);

// Family names compare without regard to ASCII case, as fontconfig compares them.
bool SameFamily(std::string_view a, std::string_view b);
std::string CodePointName(char32_t codePoint);  // "U+221E"

}  // namespace lr

namespace lr {
// Where the packaged fonts are when nothing else is said: none on the desktop (the system's fonts are
// used), the fonts packaged into the web build's files otherwise.
std::string DefaultPackagedFontDirectory();
}  // namespace lr
