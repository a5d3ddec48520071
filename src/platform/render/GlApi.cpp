// What the renderer's context must offer, and its shaders in the context's language.
#include "platform/render/GlApi.h"

#include <string_view>

namespace lr::gl {

namespace {
constexpr std::string_view CoreVersionLine = "#version 330 core\n";
}

#ifdef __EMSCRIPTEN__

// The browser's context is made as WebGL 2 or not at all.
std::string ContextProblem() { return {}; }

std::string ShaderSource(const char* coreSource) {
  std::string_view source(coreSource);
  if (source.substr(0, CoreVersionLine.size()) != CoreVersionLine) return std::string(source);
  source.remove_prefix(CoreVersionLine.size());
  // Highp everywhere, as on the desktop: the fog and lighting sums lose visibly at mediump.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + std::string(source);
}

#else

std::string ContextProblem() {
  const int version = epoxy_gl_version();
  if (version >= 33) return {};
  return "OpenGL 3.3 is needed, the context has " + std::to_string(version / 10) + "." + std::to_string(version % 10);
}

std::string ShaderSource(const char* coreSource) { return coreSource; }

#endif

}  // namespace lr::gl
