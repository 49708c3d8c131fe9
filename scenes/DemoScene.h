// A small scene that shows the engine at work: spinning cubes, a light, a camera,
// a label and a button. Stands in until the game's own scenes exist.
#pragma once

namespace td {
class World;
void BuildDemoScene(World& world);
}  // namespace td
