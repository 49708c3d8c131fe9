// The game's screen drawn off the window and composed into it, for the side-by-side
// seating (see Seating.h): the renderer draws the whole virtual phone screen into
// an offscreen framebuffer of the screen's size, and Present fills the window from
// it with two textured quads in one draw (the lower half as it is on the left, the
// upper half turned on the right; each pixel fetches the texel it shows). As cheap
// a frame as two blits on a software rasteriser, without the blits' first-use cost:
// Mesa builds its blit shaders at the first blit, some 35 ms of the first frame.
// Across, the game draws into the window itself and nothing is made or drawn here.
#pragma once

#include "platform/gl/GlUtil.h"
#include "platform/gl/Seating.h"

#include "platform/gl/GlApi.h"

namespace td {

class LogBook;

class SeatedFrame {
public:
    // The framebuffer the frame is drawn into for this seating: 0 (the window)
    // across (the offscreen one is let go), else the offscreen one, remade when
    // the screen size changes. Falls back to 0 (logged once) when the driver
    // cannot make it or its program.
    GLuint Target(const Seating& seating, LogBook& log);
    // Fills the window from the frame drawn into Target; leaves the window's
    // framebuffer bound for reading and drawing (overlays, the screenshot).
    void Present(const Seating& seating);
    // Needs the GL context current (the session calls it before the context goes).
    void Destroy();

private:
    bool Prepare(const Seating& seating, LogBook& log);

    CopyTarget target_;
    GLuint program_ = 0, vao_ = 0;
    GLint uFrame_ = -1, uSeat_ = -1;
    bool failed_ = false;
};

}  // namespace td
