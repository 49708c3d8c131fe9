// GL helpers: entry points, programs, streamed buffers, textures.
#include "platform/gl/GlUtil.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>

namespace td {

// Brings up OpenGL's functions and holds what the renderers share: program building, streamed
// vertex data, offscreen colour targets and per-pass timing. Loading has to succeed before
// anything else here calls GL. Shader text passes through the optional defines, then the rewrite
// for OpenGL ES, then compile and link; a failure is logged and comes back as 0. A quad stream is
// created once, then each upload expands its quads to four corners and draws pick ranges of them.
// The pass clock is started once and then marked at the end of each pass, each mark measuring from
// the one before.
bool LoadGlFunctions(LogBook& log) {
#ifdef TD_GLES
    // WebGL's entry points come with its context.
    (void)log;
    while (glGetError() != GL_NO_ERROR) {}
    return true;
#else
    // Must be set before glewInit, so that GLEW looks up entry points even where the driver's
    // extension list does not name them.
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
#endif
}

namespace {
// The shaders are written once, in GLSL 3.30 core; OpenGL ES 3.0 reads the same text
// under its own first line, with every precision high (a phone's fragment
// precision would band the sky and the glow).
std::string ForThisGl(const char* source) {
    std::string s(source);
#ifdef TD_GLES
    constexpr std::string_view kDesktop = "#version 330 core";
    if (s.compare(0, kDesktop.size(), kDesktop) == 0)
        s.replace(0, kDesktop.size(), "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;");
#endif
    return s;
}

// The caller owns the returned shader. On failure the shader is already deleted and 0 is returned.
GLuint CompileStage(const char* name, GLenum stage, const char* desktopSource, LogBook& log) {
    GLuint s = glCreateShader(stage);
    std::string text = ForThisGl(desktopSource);
    const char* source = text.c_str();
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
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only flags it; GL frees it when the program goes.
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

namespace {
bool streamInPlace = false;
}  // namespace

void SetStreamUploadsInPlace(bool inPlace) { streamInPlace = inPlace; }

// The capacity is in bytes and belongs to the caller, who must keep one per buffer. Growth at
// least doubles it: from 1000, a need of 1200 gives 2000 and a need of 5000 gives 5000. The buffer
// stays bound to the target afterwards.
void StreamUpload(GLuint buffer, size_t& capacity, const void* data, size_t bytes, GLenum target) {
    glBindBuffer(target, buffer);
    bool grow = bytes > capacity;
    if (grow) capacity = std::max(bytes, capacity * 2);
    // Respecifying the store with null lets the driver hand out fresh memory while the GPU still
    // reads the old. In-place mode skips this unless the buffer must grow.
    if (grow || !streamInPlace) glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The offset counts bytes into the buffer bound to GL_ARRAY_BUFFER at this moment; the bound
// vertex array records both.
void FloatAttribute(GLuint location, int size, size_t stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
}

// Each vertex holds the quad's vec4s at locations 0 and up, then its corner as a vec2. With 3
// vec4s the stride is 56 bytes and the corner sits at location 3, byte 48. The index buffer is
// bound while the vertex array is, so drawing needs only the vertex array.
void QuadStream::Create(int vec4s) {
    vec4sPerQuad = vec4s;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    size_t stride = sizeof(float) * (4 * static_cast<size_t>(vec4s) + 2);
    for (int loc = 0; loc < vec4s; ++loc) FloatAttribute(static_cast<GLuint>(loc), 4, stride, sizeof(float) * 4 * static_cast<size_t>(loc));
    FloatAttribute(static_cast<GLuint>(vec4s), 2, stride, sizeof(float) * 4 * static_cast<size_t>(vec4s));
    glBindVertexArray(0);
}

void QuadStream::Upload(const void* quadData, size_t count) {
    quads = count;
    if (count == 0) return;
    const auto* in = static_cast<const float*>(quadData);
    size_t perQuad = 4 * static_cast<size_t>(vec4sPerQuad);
    corners.clear();
    for (size_t q = 0; q < count; ++q)
        for (int k = 0; k < 4; ++k) {
            corners.insert(corners.end(), in + q * perQuad, in + (q + 1) * perQuad);
            // Corners come out as (0,0), (1,0), (0,1), (1,1), the order the index pattern relies
            // on.
            corners.push_back(static_cast<float>(k & 1));
            corners.push_back(static_cast<float>(k >> 1));
        }
    // Binding an index buffer changes the current vertex array, so this one has to be bound before
    // the indices are uploaded.
    glBindVertexArray(vao);
    StreamUpload(buffer, capacity, corners.data(), corners.size() * sizeof(float));
    // The index pattern only grows: (0, 1, 2) and (2, 1, 3) for every quad.
    if (indices.size() < count * 6) {
        // Starts at the first quad without indices: with 12 held and 5 quads wanted it adds quads
        // 2 to 4, the first as 8, 9, 10, 10, 9, 11.
        for (auto q = static_cast<uint32_t>(indices.size() / 6); q < count; ++q)
            indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 1, 4 * q + 3});
        StreamUpload(indexBuffer, indexCapacity, indices.data(), indices.size() * sizeof(uint32_t), GL_ELEMENT_ARRAY_BUFFER);
    }
    glBindVertexArray(0);
}

void QuadStream::Draw(size_t first, size_t count) const {
    // Clamps to the last upload: of 10 quads, first 8 and count 5 draws 2. Testing first
    // beforehand keeps the unsigned subtraction from wrapping.
    count = first < quads ? std::min(count, quads - first) : 0;
    if (count == 0) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
    glBindVertexArray(0);
}

void QuadStream::Destroy() {
    if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint* b : {&buffer, &indexBuffer})
        if (*b) { glDeleteBuffers(1, b); *b = 0; }
    vao = 0;
    capacity = indexCapacity = 0;
    quads = 0;
    // Has to be emptied with the buffers, or an upload after a new Create would take the indices
    // as already sent.
    indices.clear();
}

GLuint MakeTexture(GLenum internalFormat, int w, int h, GLenum layout) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, layout, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and GL's default minifying filter needs them; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Replaces whatever the target held. On failure everything is released and the size stays 0.
// Either way the default framebuffer is bound on return, not the one bound before.
bool CopyTarget::Make(int w, int h, bool withDepth) {
    Destroy();
    color = MakeTexture(GL_RGBA8, w, h, kWindowLayout);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Destroy();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void CopyTarget::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

GLuint BuildProgram(const char* name, const std::string& defines, const char* vertexSource, const char* fragmentSource,
                    LogBook& log) {
    std::string vertex = WithDefines(vertexSource, defines.c_str()), fragment = WithDefines(fragmentSource, defines.c_str());
    return BuildProgram(name, vertex.c_str(), fragment.c_str(), log);
}

// GLSL wants #version first, so the defines go in after the first line, which also keeps that line
// where the ES rewrite looks for it. The defines must end in a newline of their own, or the
// source's second line joins the last of them. Source without a newline is returned unchanged.
std::string WithDefines(const char* source, const char* defines) {
    std::string s(source);
    size_t eol = s.find('\n');
    if (eol == std::string::npos) return s;
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

const char* FramePassName(FramePass pass) {
    // Names are looked up by enum value, so they must stay in FramePass order; the assert below
    // checks only their number.
    static const char* const kNames[] = {"step",  "backdrop", "opaque",    "sky",      "particles", "halos",
                                         "transparent", "glow", "ui",      "overlays",  "swap"};
    static_assert(std::size(kNames) == static_cast<size_t>(FramePass::Count), "a name for every pass");
    return kNames[static_cast<size_t>(pass)];
}

namespace {
uint64_t NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// OpenGL ES counts no samples: the times are measured, the pixels stay 0.
#ifdef TD_GLES
void PassClock::BeginCount() {}
#else
// One query object is reused, so its result has to be read before the next begin discards it.
void PassClock::BeginCount() {
    if (!query_) glGenQueries(1, &query_);
    glBeginQuery(GL_SAMPLES_PASSED, query_);
    counting_ = true;
}
#endif

void PassClock::Start() {
    if (!on) return;
    // Each mark leaves a query running, and GL refuses to begin a second one on the same target;
    // what it counted is dropped.
    if (counting_) glEndQuery(GL_SAMPLES_PASSED);
    // Waits for earlier GPU work, which would otherwise be charged to the first pass.
    glFinish();
    BeginCount();
    last_ = NowNs();
}

// Adds to the pass's totals rather than replacing them, so a pass marked twice sums both.
// Nanoseconds become milliseconds: 2,500,000 adds 2.5.
void PassClock::Mark(FramePass ended) {
    if (!on) return;
    if (counting_) glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    uint64_t now = NowNs();
    auto k = static_cast<size_t>(ended);
    ms_[k] += static_cast<double>(now - last_) * 1e-6;
#ifndef TD_GLES
    if (counting_) {
        GLuint64 samples = 0;
        glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &samples);
        pixels_[k] += static_cast<double>(samples);
    }
#endif
    BeginCount();
    // The clock is read again so that fetching the sample count is not charged to the next pass.
    last_ = NowNs();
}

void PassClock::Destroy() {
    if (counting_) glEndQuery(GL_SAMPLES_PASSED);
    counting_ = false;
    if (query_) glDeleteQueries(1, &query_);
    query_ = 0;
}

}  // namespace td
