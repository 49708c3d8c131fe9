// Reading a file that comes from outside (a sound bank, a script): a regular file
// of bounded size, refused before a byte is read otherwise. Opening does not wait
// for a FIFO's writer, and a device that never ends is never read.
#pragma once

#include <cstddef>
#include <string>

namespace td {

// Reads `path` into `text` when it is a regular file of at most `maxBytes`. On
// failure `error` says why, as a phrase to follow the file's name ("is larger
// than 1 MiB", "is not a regular file (a FIFO)", "could not be read: ...").
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// "32 MiB" for whole mebibytes, else the bytes.
std::string SizeText(size_t bytes);

}  // namespace td
