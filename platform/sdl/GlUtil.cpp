#include "platform/sdl/GlUtil.h"

#include "platform/core/Log.h"

namespace td {

bool LoadGlFunctions(LogBook& log) {
    glewExperimental = GL_TRUE;
    GLenum code = glewInit();
    // GLEW_ERROR_NO_GLX_DISPLAY (4): an EGL context; the core functions are loaded.
    if (code != GLEW_OK && code != 4) {
        log.Error(std::string("OpenGL functions could not be loaded: ") +
                  reinterpret_cast<const char*>(glewGetErrorString(code)));
        return false;
    }
    // glewInit may leave a harmless GL_INVALID_ENUM behind on core profiles.
    while (glGetError() != GL_NO_ERROR) {}
    if (!glCreateShader || !glGenVertexArrays) {
        log.Error("OpenGL 3.3 entry points are missing in this context.");
        return false;
    }
    return true;
}

namespace {
GLuint CompileStage(const char* name, GLenum stage, const char* source, LogBook& log) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log.Error(std::string("Shader '") + name + (stage == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") +
                  " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, LogBook& log) {
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource, log);
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log.Error(std::string("Shader '") + name + "' does not link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace td
