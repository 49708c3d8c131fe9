// The stand-in for the main menu until the menu world is built: "MainMenu", a
// title and a column of buttons that lead to a two-player battle (and to the
// battle against the computer once that scene is registered), to the practice
// rooms, to the loadout screen ("Play Menu"), or out of the game. Replace this
// builder with the real menu; the scene name stays.
#pragma once

namespace td {

class World;

void BuildMainMenuStandIn(World& world);

}  // namespace td
