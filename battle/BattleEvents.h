// What the battle tells the layers above it (the match flow, the practice modes,
// progression), and the few things it asks them. The battle raises these and never
// names who listens; each layer subscribes with listeners bound to its own
// components. One hub per world.
#pragma once

#include "platform/core/Event.h"

#include <string>
#include <string_view>

namespace td {

class World;
class GameObject;
class BulletScript;

struct BattleEvents {
    static BattleEvents& Of(World& world);

    // Told ------------------------------------------------------------------------
    // A player's health ran out (player 1 or 2), in the frame of the fatal hit.
    Event<int> playerDown;
    // One frame later the round is decided: `winner` (1 or 2) gets `points`.
    Event<int, int> knockOut;
    // A shot met `player`'s raised shield and went back one kind stronger.
    Event<int> blocked;
    // A training shot was blocked by the player's shield.
    Event<> trainingShotBlocked;
    // A training shot reached `player` (no shield up).
    Event<BulletScript&, GameObject&> trainingShotLanded;
    // A shot was reflected in the training room or fired by its dummy: the room follows it.
    Event<GameObject&> trainingShotFired;

    // The persistent game state wants the first interstitial advert loaded; the
    // advertising component answers true when it took the request.
    Event<bool&> interstitialWanted;

    // Asked: listeners fill in the answer; with none, the defaults hold -------------
    // Whether the round's clock has run out (hits no longer count). Default: no.
    Event<bool&> clockRanOutAsked;
    // The sound event of the battle music chosen in the loadout. Default: none
    // chosen (left empty).
    Event<std::string&> chosenMusicAsked;

    bool ClockRanOut() {
        bool ranOut = false;
        clockRanOutAsked.Invoke(ranOut);
        return ranOut;
    }
    // False when no music is chosen.
    bool ChosenMusic(std::string& code) {
        code.clear();
        chosenMusicAsked.Invoke(code);
        return !code.empty();
    }
};

}  // namespace td
