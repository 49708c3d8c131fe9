// "Play Menu": the loadout screen. Two players step through the six categories
// (a row each: the category, the chosen item between a left and a right button,
// grey with a "LOCKED" tag while locked), see their choice in a live preview (two
// small figures in their colours on the chosen floor under the chosen backdrop,
// with the music's and the dance's names), and start a two-player battle or a
// battle against the computer. Portrait screens stack the preview over the rows;
// landscape windows put them side by side.
#pragma once

namespace td {

class World;

void BuildLoadoutScreen(World& world);

}  // namespace td
