// The match flow's part of the run report.
#include "battle/GameManager.h"
#include "match/MatchRecord.h"
#include "scenes/MatchContent.h"

#include <nlohmann/json.hpp>

namespace td {

// Copies the match record into one JSON object, round by round, then picks the final points from
// the last ended round or, failing that, from the live GameManager. Without a record the rounds
// stay an empty array and the winner an empty string, so the report has the same keys either way.
void AddMatchToReport(World& world, nlohmann::json& report) {
    nlohmann::json match = nlohmann::json::object();
    nlohmann::json rounds = nlohmann::json::array();
    bool suddenDeath = false;
    std::string winner;
    if (MatchRecord* record = MatchRecord::Instance(world)) {
        for (const auto& r : record->rounds) {
            suddenDeath = suddenDeath || r.suddenDeath;
            // Scorer 0 becomes an empty string, 1 becomes P1 and any other value P2.
            nlohmann::json row = {{"round", r.number},
                                  {"suddenDeath", r.suddenDeath},
                                  {"ending", MatchRecord::EndingName(r.ending)},
                                  {"scorer", r.scorer == 0 ? "" : r.scorer == 1 ? "P1" : "P2"},
                                  {"p1Points", r.p1Points},
                                  {"p2Points", r.p2Points}};
            rounds.push_back(row);
        }
        winner = record->winner;
    }
    match["rounds"] = rounds;
    match["suddenDeath"] = suddenDeath;
    match["winner"] = winner;
    // The score after the last round played (the game state is reset once the
    // players leave the battle for the lobby).
    int p1 = 0, p2 = 0;
    MatchRecord* record = MatchRecord::Instance(world);
    // A last round whose ending is still None has no final score to take, so the GameManager's
    // points are used; with no GameManager either, both stay 0.
    if (record && !record->rounds.empty() && record->rounds.back().ending != MatchRecord::Ending::None) {
        p1 = record->rounds.back().p1Points;
        p2 = record->rounds.back().p2Points;
    } else if (GameManager* gm = GameManager::Instance(world)) {
        p1 = gm->p1Points;
        p2 = gm->p2Points;
    }
    match["p1Points"] = p1;
    match["p2Points"] = p2;
    // Assigning by key replaces an earlier "match" entry and leaves the report's other sections
    // alone.
    report["match"] = match;
}

}  // namespace td
