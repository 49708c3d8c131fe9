// The objects that live for the whole run: the game state (with the advertising
// component) and the two sound controllers, plus the match flow's persistent
// objects. Every scene that can be the first one loaded places them; the first
// copy wins and later copies remove themselves.
#pragma once

namespace td {

class World;

void AddPersistentObjects(World& world);

}  // namespace td
