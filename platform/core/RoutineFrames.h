// Where routine frames live: freed frames are kept, by size class, for the next
// routine of that size, so a battle that starts routines while shots fly does not
// go to the heap for each one once its first few have ended. One pool a thread.
#pragma once

#include <cstddef>

namespace td::RoutineFrames {

void* Allocate(std::size_t bytes);
void Free(void* frame, std::size_t bytes) noexcept;
// Frames kept for reuse on this thread (tests read it).
std::size_t KeptCount();

}  // namespace td::RoutineFrames
