#pragma once
// The one place OpenGL's entry points come from: libepoxy on the desktop (it resolves them at
// first use), the browser's WebGL 2 through emscripten's OpenGL ES 3.0 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
