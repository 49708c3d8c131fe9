// The scene "LoadScreen": shown over the menu while a hand-over loads its target.
// A full-screen panel with the game's name and the two players' thumbs, a
// loading bar, a tip line, and a curtain that opens when it arrives and closes
// before the target comes in. It ends by the menu's hand-over (it carries no
// LoadScreenController); its arrival plays the stinger through the sound
// controllers.
#pragma once

namespace td {

class World;

void BuildLoadScreen(World& world);

}  // namespace td
