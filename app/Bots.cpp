/*
 * Turns a player list into bots in two passes: the whole list is checked first, and bots are built
 * only when it is good, so a refused list leaves `out` untouched.
 */
#include "app/Bots.h"

#include "app/TouchBot.h"

#include <sstream>

namespace td {

bool MakeBots(const std::string& playerList, uint64_t seed, World& world, std::vector<std::unique_ptr<InputSource>>& out,
              std::string& error) {
    // Indexed by player number; slot 0 stays unused because 0 marks an unknown name below.
    bool wanted[3] = {false, false, false};
    // Split by hand: a list such as "p1," has an empty last item that must not slip by.
    for (size_t start = 0;;) {
        size_t comma = playerList.find(',', start);
        std::string item = playerList.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty()) {
            error = "an empty player in '" + playerList + "' (use p1, p2 or p1,p2)";
            return false;
        }
        int player = item == "p1" ? 1 : item == "p2" ? 2 : 0;
        if (player == 0) {
            error = "unknown player '" + item + "' in '" + playerList + "' (use p1, p2 or p1,p2)";
            return false;
        }
        if (wanted[player]) {
            error = "player '" + item + "' is named twice in '" + playerList + "'";
            return false;
        }
        wanted[player] = true;
        if (comma == std::string::npos) break;
        // After "p1," this is 3, the text's length, where substr still works and gives the empty
        // item refused above.
        start = comma + 1;
    }
    // Player order, not list order: "p2,p1" also puts p1's bot first.
    for (int player = 1; player <= 2; ++player)
        if (wanted[player]) out.push_back(std::make_unique<TouchBot>(world, player, seed));
    return true;
}

}  // namespace td
