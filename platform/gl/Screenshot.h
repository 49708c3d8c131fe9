// Reading back what was drawn: the window's back buffer as top-down RGB rows,
// and writing it as a PNG. Read before the swap (the back buffer is undefined after).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace td {

// Pixels of the current framebuffer, top row first, 3 bytes per pixel.
std::vector<uint8_t> ReadFramePixels(int width, int height);

// Writes top-down RGB rows as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace td
