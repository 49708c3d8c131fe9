// The twelve-colour rainbow cycled by the computer player's indicator and by the
// rainbow health bar, in that order.
#pragma once

#include "platform/core/Math.h"

#include <array>

namespace td {

inline constexpr std::array<Color, 12> kRainbowColors = {
    Color::FromBytes(31, 254, 254),  Color::FromBytes(38, 254, 31),  Color::FromBytes(221, 254, 31),
    Color::FromBytes(254, 111, 31),  Color::FromBytes(254, 75, 31),  Color::FromBytes(254, 31, 68),
    Color::FromBytes(254, 31, 95),   Color::FromBytes(254, 31, 240), Color::FromBytes(110, 31, 254),
    Color::FromBytes(31, 32, 254),   Color::FromBytes(31, 135, 254), Color::FromBytes(255, 255, 255),
};

}  // namespace td
