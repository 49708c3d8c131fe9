// Frame read-back and PNG writing (stb).
#include "platform/gl/Screenshot.h"

#include "platform/gl/GlApi.h"
#include <stb_image_write.h>

#include <cstring>

namespace td {

// Reads the current framebuffer as packed RGB, flips its rows, and encodes such rows as a PNG.
std::vector<uint8_t> ReadFramePixels(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // With GL's default alignment of 4, a 5-pixel row would take 16 bytes instead of 15 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; images start at the top.
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return topDown;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    // A short buffer is refused because the encoder reads height rows of width * 3 bytes.
    if (rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace td
