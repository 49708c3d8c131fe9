// The routine frame pool (see RoutineFrames.h): size classes of 64 bytes up to
// 4 KiB, each a list threaded through its free frames; larger frames go to the
// heap directly. Under the address sanitizer every frame goes to the heap, so a
// frame used after it ended is still caught.
#include "platform/core/RoutineFrames.h"

#include <array>
#include <new>
#include <utility>

namespace td::RoutineFrames {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

#ifdef TD_SANITIZED
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

struct Pool {
    std::array<FreeFrame*, kClasses> free{};
    std::size_t kept = 0;
    // Set as the thread ends: a routine that dies after it (a world destroyed by
    // a later destructor) frees its frame to the heap.
    bool gone = false;
    ~Pool() {
        for (FreeFrame* head : free)
            while (head) ::operator delete(std::exchange(head, head->next));
        kept = 0;
        gone = true;
    }
};

Pool& ThisThread() {
    thread_local Pool pool;
    return pool;
}

// 0 for 1..64 bytes, 1 for 65..128, ...; kClasses and above: not pooled.
std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kClassBytes; }

}  // namespace

void* Allocate(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    Pool& pool = ThisThread();
    if (!kPooled || c >= kClasses || pool.gone) return ::operator new(bytes);
    if (FreeFrame* frame = pool.free[c]) {
        pool.free[c] = frame->next;
        --pool.kept;
        return frame;
    }
    // A whole class's size, so that any frame of the class can reuse it.
    return ::operator new((c + 1) * kClassBytes);
}

void Free(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    std::size_t c = ClassOf(bytes);
    Pool& pool = ThisThread();
    if (!kPooled || c >= kClasses || pool.gone) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[c];
    pool.free[c] = f;
    ++pool.kept;
}

std::size_t KeptCount() { return ThisThread().kept; }

}  // namespace td::RoutineFrames
