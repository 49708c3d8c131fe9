// SIGTERM and SIGINT as a quit request at the next frame.
#include "app/StopSignals.h"

#include "platform/core/World.h"

#include <atomic>
#include <string>

namespace td {

namespace {
// Written by the handler, which may run on any thread: a lock-free atomic is all
// it may touch.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnStopSignal(int signal) {
    int none = 0;
    gStopSignal.compare_exchange_strong(none, signal);
}

void Install(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls (SQLite, file writes); the default action comes back
    // after the first signal, so a second one ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, &previous);
}
}  // namespace

StopSignals::StopSignals(World& world) : world_(world), watch_(world) {
    gStopSignal.store(0);
    Install(SIGTERM, previousTerm_);
    Install(SIGINT, previousInt_);
    world_.AddInputSource(&watch_);
}

StopSignals::~StopSignals() {
    world_.RemoveInputSource(&watch_);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

int StopSignals::Received() { return gStopSignal.load(); }

int StopSignals::ExitCode(int code) const {
    int signal = Received();
    return signal ? 128 + signal : code;
}

void StopSignals::Watch::Feed(TouchTracker&, InputState&, const GameTime&) {
    int signal = Received();
    if (!signal || told_) return;
    told_ = true;
    world_.log().Info(std::string("Stopping: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                      " received.");
    world_.app().Quit();
}

}  // namespace td
