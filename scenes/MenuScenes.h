// Stand-ins for the menus until they are built: "MainMenu" and "Play Menu",
// each a title and a column of buttons that lead to a two-player battle (and
// to the battle against the computer once that scene is registered), to each
// other, or out of the game. Replace these builders with the real menus; the
// scene names stay.
#pragma once

namespace td {

class World;

void BuildMainMenuStandIn(World& world);
void BuildPlayMenuStandIn(World& world);

}  // namespace td
