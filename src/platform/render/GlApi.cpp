// Which GL the current context speaks.
#include "platform/render/GlApi.h"

#include <cstdio>
#include <string_view>

namespace lr::gl {

namespace {

// "OpenGL ES 3.0 (WebGL 2.0)", "OpenGL ES 3.2 Mesa 22.3.6", "4.5 (Core Profile) Mesa 22.3.6": the first
// "major.minor" in the string.
bool ParseVersion(std::string_view text, int& major, int& minor) {
  // Adding to i rather than subtracting from the unsigned size keeps a text shorter than three
  // characters from wrapping round; it just finds nothing.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9' && text[i + 1] == '.' && text[i + 2] >= '0' && text[i + 2] <= '9') {
      major = text[i] - '0';
      minor = text[i + 2] - '0';
      return true;
    }
  }
  return false;
}

}  // namespace

bool CurrentContext(ContextKind& kind, std::string& error) {
  const auto* raw = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!raw) {
    error = "no current GL context";
    return false;
  }
  const std::string_view version(raw);
  // Searching back from position 0 tests the prefix alone. The kind is set before the version is
  // checked, so it may be written even when the call fails.
  kind = version.rfind("OpenGL ES", 0) == 0 ? ContextKind::Es : ContextKind::Desktop;
  int major = 0, minor = 0;
  if (!ParseVersion(version, major, minor)) {
    error = "the context's version can't be read: " + std::string(version);
    return false;
  }
  // One number orders versions because minor is a single digit: 3.2 gives 32, enough for ES (30)
  // but not for desktop (33).
  const int have = major * 10 + minor, need = kind == ContextKind::Es ? 30 : 33;
  if (have < need) {
    error = std::string(kind == ContextKind::Es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed, the context has " +
            std::to_string(major) + "." + std::to_string(minor);
    return false;
  }
  return true;
}

const char* ShaderVersionLine(ContextKind kind) {
  // The newline ends the directive, since CompileShader joins the body straight after it.
  return kind == ContextKind::Es ? "#version 300 es\n" : "#version 330 core\n";
}

}  // namespace lr::gl
