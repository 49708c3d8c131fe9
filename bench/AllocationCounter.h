// Counts heap allocations in the benchmark binary (global operator new is
// replaced once, in AllocationCounter.cpp), so a benchmark can show that a
// frame step allocates nothing. Every benchmark of the binary shares this one
// counter: do not replace operator new anywhere else.
#pragma once

#include <cstdint>

namespace td::bench {

// Allocations since the program started.
uint64_t AllocationCount();

}  // namespace td::bench
