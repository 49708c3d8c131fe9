// Small OpenGL helpers of the desktop backend: loading the entry points, compiling
// shader programs, and a growable streaming vertex buffer.
#pragma once

#include <GL/glew.h>

#include <string>

namespace td {

class LogBook;

// Loads the GL entry points of the current context. Debian's GLEW is built for GLX:
// under EGL (the offscreen driver) glewInit reports "no GLX display" although the
// core entry points are there, so that code counts as success.
bool LoadGlFunctions(LogBook& log);

// Compiles and links a program from GLSL 330 core sources; 0 (with the compiler's
// message in the log) when either stage fails.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, LogBook& log);

}  // namespace td
