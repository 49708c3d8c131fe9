// GL helpers: entry points, programs, streamed buffers, textures.
#include "platform/sdl/GlUtil.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace td {

// Must succeed, with the context current, before the other GL helpers run, because they call
// through the pointers loaded here.
bool LoadGlFunctions(LogBook& log) {
    // Has to be set before glewInit, so that entry points are looked up even when the driver does
    // not list their extensions.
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
    // A successful glewInit does not promise version 3.3; a missing entry point is a null pointer
    // and calling it would crash.
    if (!glCreateShader || !glGenVertexArrays) {
        log.Error("OpenGL 3.3 entry points are missing in this context.");
        return false;
    }
    return true;
}

namespace {
// Returns 0 after logging the compiler's message; otherwise the caller owns the shader and must
// delete it.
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
    // Both stages are compiled before either is checked, so one run logs the errors of both.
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
    // Attached shaders are only marked for deletion and go away with the program, so the link
    // failure path below need not free them.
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

void StreamUpload(GLuint buffer, size_t& capacity, const void* data, size_t bytes, GLenum target) {
    glBindBuffer(target, buffer);
    // Doubling limits how often the size changes: from 1000, a request for 1200 gives 2000, and
    // one for 5000 gives 5000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Fresh storage each time lets the driver keep the old contents for draws still reading them
    // instead of waiting.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Records into the bound vertex array and takes its data from the buffer then bound to
// GL_ARRAY_BUFFER, so bind both first.
void FloatAttribute(GLuint location, int size, size_t stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
}

void InstanceStream::Create(int vec4sPerInstance) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Vectors are tightly packed: three per instance give a stride of 48 bytes, with location 2
    // starting at byte 32.
    auto stride = static_cast<GLsizei>(sizeof(float) * 4 * static_cast<size_t>(vec4sPerInstance));
    for (GLuint loc = 0; loc < static_cast<GLuint>(vec4sPerInstance); ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 4 * loc));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

void InstanceStream::Destroy() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (buffer) glDeleteBuffers(1, &buffer);
    vao = buffer = 0;
    // Must return to 0 with the buffer, since StreamUpload sizes the next one from it.
    capacity = 0;
}

GLuint MakeTexture(GLenum internalFormat, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // No pixels are passed, but the format must still suit the internal format, so depth formats
    // cannot be made here.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Inserts the defines after the first line because #version must come first. They must end in a
// newline, or the next source line joins the last define.
std::string WithDefines(const char* source, const char* defines) {
    std::string s(source);
    size_t eol = s.find('\n');
    if (eol == std::string::npos) return s;
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

}  // namespace td
