// The start-up scene's online objects, kept for the whole run: the sign-in, push
// message and cloud save components (the loadout screen finds them later), and the
// version check with its update popup (Update, Later) on a canvas above the menus.
#pragma once

namespace td {

class World;

void AddOnlineObjects(World& world);

}  // namespace td
