// The stand-in for "Play Menu" until it is built: a title and a column of
// buttons that lead to a two-player battle (and to the battle against the
// computer once that scene is registered) or back to the main menu. Replace this
// builder with the real menu; the scene name stays.
#pragma once

namespace td {

class World;

void BuildPlayMenuStandIn(World& world);

}  // namespace td
