// The seated frame: the offscreen screen-sized target and the pass that fills the
// window from it.
#include "platform/gl/SeatedFrame.h"

#include "platform/core/Log.h"
#include "platform/gl/GlShaders.h"

namespace td {

bool SeatedFrame::Prepare(const Seating& seating, LogBook& log) {
    if (!program_) {
        program_ = BuildProgram("seat", shaders::kQuadLayout, shaders::kSeatVertex, shaders::kSeatFragment, log);
        if (!program_) return false;
        uFrame_ = glGetUniformLocation(program_, "uFrame");
        uSeat_ = glGetUniformLocation(program_, "uSeat");
        glGenVertexArrays(1, &vao_);
    }
    if (target_.width == seating.screenWidth && target_.height == seating.screenHeight) return true;
    return target_.Make(seating.screenWidth, seating.screenHeight);
}

GLuint SeatedFrame::Target(const Seating& seating, LogBook& log) {
    if (seating.layout == SeatingLayout::Across || failed_) {
        target_.Destroy();
        return 0;
    }
    if (Prepare(seating, log)) return target_.fbo;
    // Logged once: the game's screen is then drawn into the window as it is, its
    // lower half in view.
    log.Error("The side-by-side frame cannot be made; the window shows the game's screen without turning its upper half.");
    target_.Destroy();
    failed_ = true;
    return 0;
}

void SeatedFrame::Present(const Seating& seating) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (seating.layout == SeatingLayout::Across || !target_.fbo) return;
    glViewport(0, 0, seating.windowWidth, seating.windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform1i(uFrame_, 0);
    glUniform3i(uSeat_, seating.windowWidth, seating.windowHeight, seating.screenWidth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.color);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 12);
    glBindVertexArray(0);
    // An odd width leaves one column between the quads: black, not last frame's.
    int x = 0, y = 0;
    if (!seating.PixelShownAt(seating.screenWidth, 0, x, y)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(seating.screenWidth, 0, 1, seating.windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
}

void SeatedFrame::Destroy() {
    target_.Destroy();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

}  // namespace td
