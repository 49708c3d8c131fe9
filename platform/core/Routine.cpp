#include "platform/core/Routine.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <string>

namespace td {

namespace {
// Time waits end when the clock is within this of the target: summed frame times
// (0.1 ten times) fall a hair short of the exact sum.
constexpr double kTimeEpsilon = 1e-6;

RoutineWait& WaitOf(Routine::Handle h) { return h.promise().wait; }

[[maybe_unused]] std::string Demangled(const char* name) {
    if (!name) return "a component";
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    return out;
}
}  // namespace

// Awaitables -----------------------------------------------------------------

bool RoutineHandle::IsRunning() const { return id != 0 && world && world->routines().IsRunning(id); }

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = WaitOf(h);
    w.kind = WaitKind::Routine;
    w.routineId = id;
    w.frame = h.promise().world->time().frameCount;
    h.promise().world->routines().NoteWaiter(id, h.promise().id);
}

namespace {
void WaitFor(Routine::Handle h, float seconds, bool unscaled) {
    RoutineWait& w = WaitOf(h);
    const GameTime& t = h.promise().world->time();
    w.kind = unscaled ? WaitKind::UnscaledSeconds : WaitKind::GameSeconds;
    w.until = (unscaled ? t.unscaledTime : t.time) + seconds;
    w.frame = t.frameCount;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept { WaitFor(h, seconds, false); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept { WaitFor(h, seconds, true); }

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = WaitOf(h);
    w.kind = WaitKind::NextFrame;
    w.frame = h.promise().world->time().frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = WaitOf(h);
    World* world = h.promise().world;
    w.kind = WaitKind::EndOfFrame;
    w.frame = world->time().frameCount;
    // The pass it registered in: a routine that waits again during an end-of-frame
    // pass resumes in the next frame's pass, not twice in one.
    w.routineId = world->routines().EndOfFramePass();
    ++world->routines().endOfFrameWaits_;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineWait& w = WaitOf(h);
    w.kind = WaitKind::Until;
    w.frame = h.promise().world->time().frameCount;
    w.predicate = std::move(predicate);
}

// Scheduler ------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { DestroyAll(); }

void RoutineScheduler::DestroyAll() {
    for (auto& r : records_)
        if (r.handle) { r.handle.destroy(); r.handle = {}; }
    for (auto& r : records_)
        if (!r.done) MarkDone(r);
    records_.clear();
    routineWaits_.clear();
    doneCount_ = 0;
}

void RoutineScheduler::MarkDone(Record& r) {
    r.done = true;
    ++doneCount_;
    Retire(r);
}

void RoutineScheduler::Retire(Record& r) {
    if (r.retired) return;
    r.retired = true;
    --const_cast<Component*>(r.owner)->liveRoutines_;
}

RoutineScheduler::Record* RoutineScheduler::Find(uint64_t id) {
    auto at = std::lower_bound(records_.begin(), records_.end(), id, [](const Record& r, uint64_t i) { return r.id < i; });
    return at != records_.end() && at->id == id ? &*at : nullptr;
}

const RoutineScheduler::Record* RoutineScheduler::Find(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->Find(id);
}

void RoutineScheduler::NoteWaiter(uint64_t awaited, uint64_t waiter) {
    std::pair<uint64_t, uint64_t> entry{awaited, waiter};
    auto at = std::lower_bound(routineWaits_.begin(), routineWaits_.end(), entry);
    if (at == routineWaits_.end() || *at != entry) routineWaits_.insert(at, entry);
}

void RoutineScheduler::TakeWaitersOf(uint64_t awaited, std::vector<uint64_t>& out) {
    out.clear();
    auto first = std::lower_bound(routineWaits_.begin(), routineWaits_.end(), std::pair<uint64_t, uint64_t>{awaited, 0});
    auto last = first;
    for (; last != routineWaits_.end() && last->first == awaited; ++last) out.push_back(last->second);
    routineWaits_.erase(first, last);
}

RoutineHandle RoutineScheduler::Start(Component& starter, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // A component's method runs on that component, whoever asked for it.
    Component& owner = h.promise().owner ? const_cast<Component&>(*h.promise().owner) : starter;
#ifndef NDEBUG
    if (&owner != &starter) {
        std::string type = Demangled(h.promise().ownerType);
        std::fprintf(stderr,
                     "A routine of %s (on '%s') was started on another component ('%s'): start it on its own "
                     "component, as other->StartCoroutine(other->Method()).\n",
                     type.c_str(), owner.gameObject().name.c_str(), starter.gameObject().name.c_str());
        TD_ASSERT(false, "a component's routine must be started on that component");
    }
#endif
    if (!owner.gameObject().activeInHierarchy()) {
        world_.log().Warning("A routine could not start because '" + owner.gameObject().name + "' is inactive.");
        h.destroy();
        return {};
    }
    uint64_t id = ++lastId_;
    h.promise().world = &world_;
    h.promise().id = id;
    records_.push_back({h, &owner, id});
    ++owner.liveRoutines_;
    Resume(records_.size() - 1);
    return {id, &world_};
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = records_[index].handle;
    uint64_t id = records_[index].id;
    records_[index].running = true;
    // Cleared field by field: the predicate's std::function is only touched when set.
    RoutineWait& wait = WaitOf(h);
    wait.kind = WaitKind::None;
    wait.until = 0;
    wait.frame = 0;
    wait.routineId = 0;
    if (wait.predicate) wait.predicate = nullptr;
    ++depth_;
    h.resume();
    --depth_;
    // The vector may have grown while the routine ran: index again.
    Record& r = records_[index];
    r.running = false;
    r.waitKind = wait.kind;
    r.waitFrame = wait.frame;
    r.waitUntil = wait.until;
    if (h.done()) {
        Finish(index);
    } else if (r.dropped) {
        h.destroy();
        r.handle = {};
        MarkDone(r);
        WakeWaitersOf(id);
    }
}

void RoutineScheduler::Finish(size_t index) {
    Record& r = records_[index];
    uint64_t id = r.id;
    r.handle.destroy();
    r.handle = {};
    MarkDone(r);
    WakeWaitersOf(id);
}

template <class Fn>
void RoutineScheduler::VisitWaitersOf(uint64_t id, Fn&& visit) {
    if (routineWaits_.empty()) return;
    // Visiting may end more routines and visit their waiters: a list of its own each time.
    std::vector<uint64_t> waiters;
    waiters.swap(wakeScratch_);
    TakeWaitersOf(id, waiters);
    for (uint64_t waiterId : waiters) {
        // Records do not move while a routine runs (only compaction moves them), but
        // the vector may grow: find the waiter afresh each time.
        Record* w = Find(waiterId);
        if (!w || w->done || !w->handle) continue;
        RoutineWait& wait = WaitOf(w->handle);
        if (wait.kind == WaitKind::Routine && wait.routineId == id) visit(*w, wait);
    }
    waiters.clear();
    if (wakeScratch_.capacity() < waiters.capacity()) wakeScratch_.swap(waiters);
}

void RoutineScheduler::WakeWaitersOf(uint64_t id) {
    VisitWaitersOf(id, [this](Record& w, RoutineWait&) {
        if (!w.dropped && !w.running) Resume(static_cast<size_t>(&w - records_.data()));
    });
}

void RoutineScheduler::Stop(uint64_t id) {
    Record* r = Find(id);
    if (!r || r->done) return;
    r->dropped = true;
    Retire(*r);
    // A routine cannot be destroyed while it runs; whoever resumed it does that.
    if (r->running) return;
    r->handle.destroy();
    r->handle = {};
    MarkDone(*r);
    // Routines that waited for it carry on at the next resume point.
    VisitWaitersOf(id, [this](Record& waiter, RoutineWait& wait) {
        wait.kind = waiter.waitKind = WaitKind::NextFrame;
        wait.frame = waiter.waitFrame = world_.time().frameCount - 1;
    });
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    if (!owner || owner->liveRoutines_ == 0) return;
    // Looked for newest first (what a pooled object runs started lately), stopped
    // oldest first. Stopping runs no game code, so the scratch list is not reentered.
    std::vector<uint64_t>& ids = stopScratch_;
    ids.clear();
    size_t want = static_cast<size_t>(owner->liveRoutines_);
    for (size_t i = records_.size(); i-- > 0 && ids.size() < want;) {
        const Record& r = records_[i];
        if (r.owner == owner && !r.done && !r.dropped) ids.push_back(r.id);
    }
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) Stop(*id);
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    const Record* r = Find(id);
    return r && !r->done && !r->dropped;
}

size_t RoutineScheduler::LiveCount() const {
    size_t n = 0;
    for (auto& r : records_) n += !r.done;
    return n;
}

void RoutineScheduler::ResumeDue() {
    const GameTime& t = world_.time();
    size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = records_[i];
        if (r.done || r.dropped || r.running || !r.handle) continue;
        if (r.waitFrame >= t.frameCount) continue;  // began waiting during this pass
        bool due = false;
        switch (r.waitKind) {
            case WaitKind::GameSeconds: due = t.time >= r.waitUntil - kTimeEpsilon; break;
            case WaitKind::UnscaledSeconds: due = t.unscaledTime >= r.waitUntil - kTimeEpsilon; break;
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Until: {
                // The predicate may start routines (growing the vector): hold it in a
                // local while it runs, then put it back.
                RoutineWait& w = WaitOf(r.handle);
                auto predicate = std::move(w.predicate);
                due = predicate && predicate();
                Record& again = records_[i];
                if (again.handle && !again.done) WaitOf(again.handle).predicate = std::move(predicate);
                break;
            }
            // Routines waiting for another are woken when it ends; end-of-frame waits
            // have their own pass.
            default: break;
        }
        if (due && !records_[i].dropped && !records_[i].done) Resume(i);
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    uint64_t pass = ++endOfFramePass_;
    if (endOfFrameWaits_ == 0) {
        if (depth_ == 0) Compact();
        return;
    }
    // Those that wait again during this pass count toward the next one.
    endOfFrameWaits_ = 0;
    size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = records_[i];
        if (r.done || r.dropped || r.running || !r.handle || r.waitKind != WaitKind::EndOfFrame) continue;
        if (WaitOf(r.handle).routineId < pass) Resume(i);
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    // Ended records cost a glance each per pass: dropped once they are an eighth of
    // the list, so a frame pays for them in proportion, not for every end.
    if (doneCount_ == 0 || doneCount_ * 8 < records_.size()) return;
    std::erase_if(records_, [](const Record& r) { return r.done; });
    doneCount_ = 0;
}

}  // namespace td
