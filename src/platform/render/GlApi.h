// The GL the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (what a
// browser's WebGL 2 context is) in the web build. The renderer keeps to the calls and the shading language
// both have; what differs between the two contexts is said here and nowhere else.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace lr::gl {

enum class ContextKind { Desktop, Es };

// The kind of the current context, or nullopt-like failure through error: a desktop context older than 3.3
// or an ES context older than 3.0 can't run the renderer.
bool CurrentContext(ContextKind& kind, std::string& error);

// The first line of every shader for that kind of context. The shader bodies are written in the part of
// GLSL 3.30 that is also GLSL ES 3.00 (explicit precision, no implicit int-to-float conversions).
const char* ShaderVersionLine(ContextKind kind);

}  // namespace lr::gl
