#include "match/MatchRecord.h"
#include "platform/core/Persistence.h"

#include "platform/core/World.h"

namespace td {

MatchRecord* MatchRecord::Instance(const World& world) { return world.services().Get<MatchRecord>(); }

void MatchRecord::Awake() {
    if (!ClaimInstance(*this)) return;
    // A match has at most a handful of rounds; draws can add a few more.
    rounds.reserve(16);
}

void MatchRecord::Clear() {
    rounds.clear();
    winner.clear();
}

void MatchRecord::BeginRound(int number, bool suddenDeath) {
    // Round 1 is played once per match: it starts a new story.
    if (number == 1) Clear();
    if (!rounds.empty() && rounds.back().ending == Ending::None && rounds.back().number == number) {
        rounds.back().suddenDeath = suddenDeath;
        return;
    }
    Round r;
    r.number = number;
    r.suddenDeath = suddenDeath;
    rounds.push_back(r);
}

void MatchRecord::EndRound(Ending ending, int scorer, int p1Points, int p2Points) {
    if (rounds.empty() || rounds.back().ending != Ending::None) return;
    Round& r = rounds.back();
    r.ending = ending;
    r.scorer = scorer;
    r.p1Points = p1Points;
    r.p2Points = p2Points;
}

void MatchRecord::SetWinner(std::string name) { winner = std::move(name); }

const char* MatchRecord::EndingName(Ending ending) {
    switch (ending) {
        case Ending::KnockOut: return "knockout";
        case Ending::TimeOut: return "timeout";
        case Ending::Draw: return "draw";
        default: return "open";
    }
}

}  // namespace td
