// The GL entry points the renderer calls, and what the context it runs on must be. The desktop build
// reaches OpenGL 3.3 core through libepoxy; the browser build calls WebGL 2 (OpenGL ES 3.0) directly.
// The renderer keeps to what both have; its shaders are written for 3.3 core and adapted here.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace lr::gl {

// Empty when the current context can run the renderer, else why not.
std::string ContextProblem();

// The shader source for this context: a 3.3 core source as it is, or with its version line swapped for
// OpenGL ES 3.0's and default precisions.
std::string ShaderSource(const char* coreSource);

}  // namespace lr::gl
