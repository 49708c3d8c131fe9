// The story of the current match, kept across the scene reloads of its rounds:
// each round's number, whether it was sudden death, how it ended (knock-out,
// time-out or draw), who scored and the score after it, and the winner once the
// celebration starts. The run report prints it; a new match starts a new story.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace td {

class MatchRecord : public Component {
public:
    enum class Ending { None, KnockOut, TimeOut, Draw };

    struct Round {
        int number = 0;
        bool suddenDeath = false;
        Ending ending = Ending::None;
        int scorer = 0;  // 1, 2, or 0 for a draw
        int p1Points = 0, p2Points = 0;  // after the round
    };

    std::vector<Round> rounds;
    // "P1", "P2" or "AI" once a celebration has started; empty before.
    std::string winner;

    // The world's instance, or nullptr.
    static MatchRecord* Instance(const World& world);

    // A round opens (its scene has started); a round with the same number that is
    // still open is reused, so a reload never doubles it.
    void BeginRound(int number, bool suddenDeath);
    // The open round ended; `scorer` 0 is a draw.
    void EndRound(Ending ending, int scorer, int p1Points, int p2Points);
    void SetWinner(std::string name);
    // Forgets everything (a new match).
    void Clear();

    static const char* EndingName(Ending ending);

    void Awake() override;
};

}  // namespace td
