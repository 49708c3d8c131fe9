// The four shot kinds and what names each (pool tag, projectile tag, hit class),
// in one table; which kind a released charge fires; and what a charged shot
// request is (a release of some charge time, or a banked power shot).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace td {

enum class ShotKind : uint8_t { Basic, Mid, Power, Reflected };

struct ShotKindNames {
    ShotKind kind;
    std::string_view poolTag;        // the pool its projectiles come from
    std::string_view projectileTag;  // the tag its projectile objects carry
    std::string_view bulletType;     // the hit class a hit reacts to
};

inline constexpr std::array<ShotKindNames, 4> kShotKinds{{
    {.kind = ShotKind::Basic, .poolTag = "Bullet", .projectileTag = "BasicShot", .bulletType = "Light"},
    {.kind = ShotKind::Mid, .poolTag = "MediumBullet", .projectileTag = "MidShot", .bulletType = "Medium"},
    {.kind = ShotKind::Power, .poolTag = "HeavyBullet", .projectileTag = "PowerShot", .bulletType = "Large"},
    {.kind = ShotKind::Reflected, .poolTag = "ReflectedBullet", .projectileTag = "ReflectedShot", .bulletType = "Max"},
}};

constexpr const ShotKindNames& NamesOf(ShotKind kind) { return kShotKinds[static_cast<size_t>(kind)]; }

// The kind whose hit class is `bulletType`; false for a text that names none.
constexpr bool KindOfBulletType(std::string_view bulletType, ShotKind& out) {
    for (const ShotKindNames& names : kShotKinds)
        if (names.bulletType == bulletType) {
            out = names.kind;
            return true;
        }
    return false;
}

// A reflection sends a shot back one kind stronger; the strongest stays as it is.
constexpr ShotKind StrongerThan(ShotKind kind) { return kind == ShotKind::Reflected ? kind : static_cast<ShotKind>(static_cast<int>(kind) + 1); }

// What a charged shot request fires: a release of `chargeTime` seconds, or the
// banked power shot that a charge past four seconds left for a later tap.
struct ChargedShot {
    float chargeTime = 0;
    bool banked = false;

    static constexpr ChargedShot Released(float seconds) { return {.chargeTime = seconds, .banked = false}; }
    static constexpr ChargedShot Banked() { return {.chargeTime = 0, .banked = true}; }

    // Releases of 16 seconds or more fire nothing, nor does a release of no time.
    static constexpr float kLongestRelease = 16;
    // False when the request fires nothing; otherwise the kind it fires.
    constexpr bool Fires(ShotKind& kind) const {
        if (banked) {
            kind = ShotKind::Power;
            return true;
        }
        if (chargeTime <= 0 || chargeTime >= kLongestRelease) return false;
        kind = chargeTime >= 2.5f ? ShotKind::Power : chargeTime >= 1 ? ShotKind::Mid : ShotKind::Basic;
        return true;
    }
};

}  // namespace td
