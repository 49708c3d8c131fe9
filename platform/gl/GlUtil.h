// Small OpenGL helpers of the desktop backend: loading the entry points, compiling
// shader programs, and a growable streaming vertex buffer.
#pragma once

#include "platform/gl/GlApi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace td {

class LogBook;

// Loads the GL entry points of the current context. Debian's GLEW is built for GLX:
// under EGL (the offscreen driver) glewInit reports "no GLX display" although the
// core entry points are there, so that code counts as success.
bool LoadGlFunctions(LogBook& log);

// Compiles and links a program from GLSL 330 core sources; 0 (with the compiler's
// message in the log) when either stage fails.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, LogBook& log);
// The same with `defines` put into both stages (see WithDefines).
GLuint BuildProgram(const char* name, const std::string& defines, const char* vertexSource, const char* fragmentSource,
                    LogBook& log);

// Refills a streamed buffer (bound to `target` here) with `bytes` of `data`.
// `capacity` only grows. An element buffer is bound into the current vertex array.
// A graphics card may still be reading the storage for an earlier draw: each call
// then gets fresh storage (writing into it would make the driver wait). A software
// rasteriser has read the vertices by the time the draw call returns, and fresh
// storage costs it an allocation and a clear: there the storage is written over.
void StreamUpload(GLuint buffer, size_t& capacity, const void* data, size_t bytes, GLenum target = GL_ARRAY_BUFFER);
// Whether StreamUpload writes over the storage it has (set once the driver is known).
void SetStreamUploadsInPlace(bool inPlace);

// Enables float vertex attribute `location` of the bound vertex array: `size`
// floats at `offset` bytes into each `stride`-byte vertex of the bound buffer.
void FloatAttribute(GLuint location, int size, size_t stride, size_t offset);

// Quads drawn in one call (particles, halos): each quad's `vec4sPerQuad` vec4s are
// repeated on its four corners as attributes 0..n-1, and attribute n is the corner
// (0 or 1 on x and y). Not instances: a software rasteriser runs its whole vertex
// pipeline once per instance, some microseconds each.
struct QuadStream {
    GLuint vao = 0, buffer = 0, indexBuffer = 0;
    size_t capacity = 0, indexCapacity = 0;  // bytes
    size_t quads = 0;                        // in the last upload
    int vec4sPerQuad = 0;
    std::vector<float> corners;              // the expanded vertices, kept between frames
    std::vector<uint32_t> indices;
    void Create(int vec4s);
    void Upload(const void* quadData, size_t count);
    // Draws quads [first, first + count) of the last upload, two triangles each.
    void Draw(size_t first, size_t count) const;
    void Draw() const { Draw(0, quads); }
    void Destroy();
};

// The channel order of the window's own pixels: BGRA on the desktop (Mesa keeps a
// texture filled that way in the window's order), RGBA where OpenGL ES knows no other.
#ifdef TD_GLES
inline constexpr GLenum kWindowLayout = GL_RGBA;
#else
inline constexpr GLenum kWindowLayout = GL_BGRA;
#endif

// An RGBA8-style colour texture with linear filtering, clamped at its edges.
// `layout` is the channel order of the pixels it would be filled with: with
// GL_BGRA the driver may keep it in the window's own order (see the sky layer).
GLuint MakeTexture(GLenum internalFormat, int w, int h, GLenum layout = GL_RGBA);

// A framebuffer of a colour texture with (or without) its own depth, for pictures copied pixel
// for pixel to and from the window (the sky layer, the seated frame). The colour is
// laid out in the window's byte order (BGRA): Mesa then keeps it in the window's own
// order, so the copies need no swizzle.
struct CopyTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Leaves framebuffer 0 bound. False (and nothing kept) when the driver cannot
    // make the framebuffer complete. Without depth, a caller that draws with depth
    // attaches its own for the while.
    bool Make(int w, int h, bool withDepth = true);
    void Destroy();
};

// The frame's passes, for a measuring run that times each one (see PassClock).
enum class FramePass { Step, Backdrop, Opaque, Sky, Particles, Halos, Transparent, Glow, Ui, Overlays, Swap, Count };
const char* FramePassName(FramePass pass);

// Milliseconds and pixels drawn per pass of the frame. Off (the default) it costs
// nothing; on, each mark waits for the GL to finish what was queued (so a pass's
// time is its own) and adds the time since the last mark, and the fragments that
// passed the depth test since then (a samples-passed query), to the pass just
// ended. The waits cost a software rasteriser (each one ends a scene and wakes its
// threads), so the times are of a frame slower than the unmeasured one; the pixel
// counts are exact whatever else the machine runs.
class PassClock {
public:
    bool on = false;
    void Start();
    void Mark(FramePass ended);
    double Ms(FramePass pass) const { return ms_[static_cast<size_t>(pass)]; }
    double Pixels(FramePass pass) const { return pixels_[static_cast<size_t>(pass)]; }
    void Reset() {
        ms_ = {};
        pixels_ = {};
    }
    // Needs the GL context current.
    void Destroy();

private:
    void BeginCount();
    std::array<double, static_cast<size_t>(FramePass::Count)> ms_{}, pixels_{};
    uint64_t last_ = 0;
    GLuint query_ = 0;
    bool counting_ = false;
};

// A shader source with `defines` (lines of "#define NAME") put after its #version line.
std::string WithDefines(const char* source, const char* defines);

}  // namespace td
