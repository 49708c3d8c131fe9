// Stopping the program from outside. SIGTERM and SIGINT (Ctrl-C) ask the run loop
// to stop at the next frame: the handler only sets a flag, which the world checks
// at the start of each frame and turns into a quit request, so the run ends as on
// a normal quit (quit notifications, the store flushed and closed, the report
// written). The program then exits with 128 plus the signal's number (143 after
// SIGTERM, 130 after SIGINT), the code a shell gives a program a signal ended.
// A second signal of the same kind ends the program at once, for a run that
// cannot reach its next frame.
#pragma once

#include "platform/input/Input.h"

#include <csignal>

namespace td {

class World;

class StopSignals {
public:
    // Installs the handlers (SDL, started later, then leaves them in place) and
    // watches for a signal from `world`'s frames.
    explicit StopSignals(World& world);
    // Puts the previous handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the program to stop; 0 while none has.
    static int Received();
    // `code`, or 128 plus the signal's number once one asked the program to stop.
    int ExitCode(int code) const;

private:
    // Fed at the start of every frame: the place the flag is looked at.
    class Watch final : public InputSource {
    public:
        explicit Watch(World& world) : world_(world) {}
        void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) override;

    private:
        World& world_;
        bool told_ = false;
    };

    World& world_;
    Watch watch_;
    struct sigaction previousTerm_ {}, previousInt_ {};
};

}  // namespace td
