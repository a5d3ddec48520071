// A build without system fonts (the browser's): every font comes from the files packaged with the game.
#include "platform/text/SystemFonts.h"

namespace lr {

namespace {
TextError NoSystemFonts() {
  return TextError{TextErrorCode::FontNotFound, "this build has no system fonts, only the packaged ones"};
}
}  // namespace

TextResult<FontFile> FindSystemFont(const FontQuery&) { return NoSystemFonts(); }
TextResult<FontFile> FindSystemFontCovering(char32_t, const std::string&, bool) { return NoSystemFonts(); }

// The web build's files put the cut fonts here.
std::string DefaultPackagedFontDirectory() { return "/fonts"; }

}  // namespace lr
