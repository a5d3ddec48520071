// The font locator of a build with no font files to search (the browser build until fonts are packaged
// with it): no face is found, so the renderer leaves labels out and draws everything else.
#include "platform/text/FontLocator.h"

namespace lr {

TextResult<FontFile> FindFont(const FontQuery& query) {
  if (query.Family.empty()) return TextError{TextErrorCode::InvalidArgument, "font query without a family name"};
  return TextError{TextErrorCode::FontNotFound, "this build has no font files (family " + query.Family + ")"};
}

TextResult<FontFile> FindFontCovering(char32_t, const std::string&, bool) {
  return TextError{TextErrorCode::FontNotFound, "this build has no font files"};
}

}  // namespace lr
