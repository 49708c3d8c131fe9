// Seeded bots that play by synthesising touches on their player's half of the
// screen, through the same input path as a person.
#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace td {

class World;

// Parses "p1", "p2" or "p1,p2" and makes one bot per player. False with a message
// on a bad list.
bool MakeBots(const std::string& playerList, uint64_t seed, World& world, std::vector<std::unique_ptr<InputSource>>& out,
              std::string& error);

}  // namespace td
