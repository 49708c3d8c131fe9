// Timed routines: C++20 coroutines that run across frames.
//
//   Routine Blink(...) {
//       co_await WaitForSeconds(0.5f);        // game seconds (follows the time scale)
//       co_await WaitForSecondsRealtime(1);   // unscaled seconds
//       co_await NextFrame();                 // after the next frame's Update
//       co_await EndOfFrame();                // after rendering, this frame
//       co_await WaitUntil([&] { return ready; });
//       auto gone = [target] { return !target; };  // captures by value: name it first
//       co_await WaitUntil(gone);                   // (g++ 12 destroys a temporary closure
//                                                   // twice when the frame dies suspended)
//       co_await StartCoroutine(Other());     // until that routine has ended
//   }
//
// A routine is started with Component::StartCoroutine; its first step runs inside
// that call. A routine that is a method of a component belongs to that component
// and is started on it: `other->StartCoroutine(other->Method())`. Starting it on
// another component is a mistake (it would die with the wrong object and keep a
// `this` that may be gone): debug builds stop with a message, other builds start
// it on its own component. A routine that is no component's method (a free or
// static function, a lambda) belongs to the component that starts it.
//
// A routine is dropped (its frame destroyed, locals and all) when its component's
// object is deactivated or destroyed; disabling the component alone does not stop
// it. So `this` is always valid after a wait; other objects it holds may not be:
// test their Refs after each wait. Every wait returns to the scheduler, which
// resumes due routines at fixed points of the frame, so chains of routines never
// grow the stack.
#pragma once

#include "platform/core/RoutineFrames.h"

#ifdef __EMSCRIPTEN__
// The web build's standard library (emscripten 3.1.6's libc++) still has only the
// technical specification's header; its compiler takes either.
#include <experimental/coroutine>
#else
#include <coroutine>
#endif

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace td {

#ifdef __EMSCRIPTEN__
namespace coro = std::experimental;
#else
namespace coro = std;
#endif

class World;
class Component;

enum class WaitKind : uint8_t { None, GameSeconds, UnscaledSeconds, NextFrame, EndOfFrame, Until, Routine };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;             // target time of the two time waits
    int64_t frame = 0;            // frame in which the wait began
    uint64_t routineId = 0;       // the routine waited for
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        World* world = nullptr;
        uint64_t id = 0;
        RoutineWait wait;
        // The component whose method this routine is; none for other routines.
        const Component* owner = nullptr;
        // What the routine is, for the message when it is started on the wrong component.
        const char* ownerType = nullptr;

        promise_type() = default;
        // A member coroutine's promise is built with the object first.
        template <class Self, class... Args>
        explicit promise_type(Self& self, Args&&...) {
            using Object = std::remove_reference_t<Self>;
            if constexpr (std::is_convertible_v<Object*, const Component*>) {
                owner = &self;
                ownerType = typeid(Object).name();
            }
        }

        // Frames come from the routine frame pool (RoutineFrames.h).
        static void* operator new(std::size_t bytes) { return RoutineFrames::Allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFrames::Free(frame, bytes); }

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is freed here.
    ~Routine() { if (h_) h_.destroy(); }

    Handle Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Names a started routine. Awaiting it waits until that routine has ended (or was
// dropped). A default handle names nothing and is never running.
struct RoutineHandle {
    uint64_t id = 0;
    World* world = nullptr;

    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.id == b.id; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Owns every started routine of a world and resumes them at the frame's fixed points.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(uint64_t id);
    void StopAllOwnedBy(const Component* owner);
    bool IsRunning(uint64_t id) const;

    // Step 4 of the frame: time waits, next-frame waits and conditions.
    void ResumeDue();
    // Step 7 of the frame: end-of-frame waits.
    void ResumeEndOfFrame();

    size_t LiveCount() const;
    uint64_t EndOfFramePass() const { return endOfFramePass_; }
    void DestroyAll();

private:
    struct Record {
        Routine::Handle handle;
        const Component* owner;
        uint64_t id;
        // A copy of the wait's kind, start frame and target time, taken each time the
        // routine suspends: the frame pass decides from these without reading the
        // coroutine frames of routines that are not due.
        double waitUntil = 0;
        int64_t waitFrame = 0;
        WaitKind waitKind = WaitKind::None;
        bool running = false;
        bool done = false;
        bool dropped = false;
        bool retired = false;  // no longer counted in its owner's live routines
    };
    void Resume(size_t index);
    void Finish(size_t index);
    // Marks a record ended (its frame already destroyed).
    void MarkDone(Record& r);
    // Its owner stops counting it (dropped or ended).
    void Retire(Record& r);
    void WakeWaitersOf(uint64_t id);
    // `visit(record, wait)` for each live routine still waiting for `awaited`.
    template <class Fn>
    void VisitWaitersOf(uint64_t awaited, Fn&& visit);
    // A routine began waiting for another to end.
    void NoteWaiter(uint64_t awaited, uint64_t waiter);
    // The records waiting for `awaited`, by id, forgotten here: that routine has ended.
    void TakeWaitersOf(uint64_t awaited, std::vector<uint64_t>& out);
    Record* Find(uint64_t id);
    const Record* Find(uint64_t id) const;
    void Compact();

    friend struct RoutineHandle;
    World& world_;
    // Ordered by id: ids only grow and compaction keeps the order, so a routine is
    // found by a binary search.
    std::vector<Record> records_;
    // (routine waited for, waiting routine), ordered; an entry whose waiter has moved
    // on is ignored when the awaited routine ends.
    std::vector<std::pair<uint64_t, uint64_t>> routineWaits_;
    std::vector<uint64_t> wakeScratch_;
    std::vector<uint64_t> stopScratch_;
    // Routines that began an end-of-frame wait since the last pass (dropped ones
    // included): a pass with none to resume looks at no record.
    size_t endOfFrameWaits_ = 0;
    size_t doneCount_ = 0;  // ended records not yet compacted away
    friend struct EndOfFrame;
    uint64_t lastId_ = 0;
    uint64_t endOfFramePass_ = 0;
    int depth_ = 0;
};

}  // namespace td
