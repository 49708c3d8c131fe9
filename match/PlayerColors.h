// The one colour each player wears on every screen: the colour the loadout gives
// them (LoadOutManager's p1ColorName / p2ColorName in its colour table, the same
// one SetPlayerColor puts on their character), read when a screen is built or
// shown. Also that colour made to read on the game's dark screens, the text colour
// that reads on it, and its rich-text code.
#pragma once

#include "platform/core/Math.h"

#include <string>

namespace td {

class World;

class PlayerColors {
public:
    // The loadout's colour of player 1 or 2 (a name the table lacks: "Default";
    // no loadout holder yet: the holder's first choices, which a fresh one has).
    static Color Loadout(const World& world, int playerNumber);
    // The same colour as labels, pads and bars show it (see Readable).
    static Color OnScreen(const World& world, int playerNumber);

    // `c` lifted toward white just enough to read on a dark screen: a colour as
    // bright as kLeastLuminance or brighter is kept; "Blackout" becomes a grey.
    static Color Readable(Color c);
    // Black or white, whichever reads on `back`.
    static Color TextOn(Color back);
    // "#RRGGBB" for a <color=...> tag.
    static std::string Hex(Color c);

    // Relative luminance (0 black .. 1 white).
    static float Luminance(Color c);
    static constexpr float kLeastLuminance = 0.3f;
};

}  // namespace td
