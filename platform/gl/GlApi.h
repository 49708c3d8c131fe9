// The OpenGL entry points the shared renderer draws with: desktop GL 3.3 core
// through GLEW, or WebGL 2 (OpenGL ES 3.0) in the browser. What differs between the
// two beyond the header (the shaders' first lines, pixel layouts, queries) is
// chosen by TD_GLES in the files that need it.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define TD_GLES 1
// Named by the pass clock's sample counting, which OpenGL ES does not run.
#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914
#endif
#else
#include <GL/glew.h>
#endif
