// What the match flow tells the layers above it (progression, the menus), and
// what it asks them. The match raises these and never names who listens; with
// nobody listening the defaults hold. One hub per world.
#pragma once

#include "platform/core/Event.h"

namespace td {

class World;

struct MatchEvents {
    static MatchEvents& Of(World& world);

    // The reward box modal opened: the box chooses and reveals its reward.
    Event<> lootBoxOpened;
    // A training rally was counted toward its milestones.
    Event<> trainingRallyCounted;
    // A battle was played to its celebration (counted toward milestones).
    Event<> battlePlayed;
    // A visit to the shooting range began: its count of destroyed targets starts at 0.
    Event<> targetCountCleared;
    // A shooting-range target was destroyed (before the range counts it).
    Event<> targetDestroyed;

    // Asked: whether some cosmetic is still locked (the loadout screen knows).
    // Default: none is.
    Event<bool&> lockedItemAsked;

    bool SomeItemStillLocked() {
        bool locked = false;
        lockedItemAsked.Invoke(locked);
        return locked;
    }
};

}  // namespace td
