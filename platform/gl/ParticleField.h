// Simulates what the particle effects of a world show. The engine only keeps each
// ParticleSystem's play state; this follows its play and clear serials, emits the
// burst and the rate, moves and fades the particles, and hands out glowing
// billboards for drawing. Particles live in world space (they stay where they were
// emitted when the emitter moves). An effect on an interface element (an object with
// a rect transform: sparks around a reward box) lives on the screen instead: it is
// emitted at the element's centre, in screen pixels, a world unit counting as 100
// units of its canvas, and drawn over the interface. Each emitter's store is sized
// once, when the effect is first seen, and reused afterwards.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

#include <cstdint>
#include <vector>

namespace td {

class World;

struct ParticleBillboard {
    Vec4 centerSize;  // world position, size in world units
    Vec4 color;       // premultiplied by nothing; alpha fades with age
};

class ParticleField {
public:
    // Finds the world's effects, follows their play state and advances them by dt
    // game seconds; then refills `billboards()`.
    void Update(World& world, float dt);
    const std::vector<ParticleBillboard>& billboards() const { return billboards_; }
    // The interface's particles: screen pixels (y from the bottom), size in pixels.
    const std::vector<ParticleBillboard>& screenBillboards() const { return screenBillboards_; }
    int liveEmitters() const;
    void Clear() {
        emitters_.clear();
        billboards_.clear();
        screenBillboards_.clear();
    }
    // Canvas units to a world unit, for effects on the interface.
    static constexpr float kCanvasUnitsPerWorldUnit = 100;

private:
    struct Particle {
        Vec3 position, velocity;
        float age, life, size;
    };
    struct Emitter {
        Ref<ParticleSystem> system;
        uint32_t playSerial = 0, clearSerial = 0;
        float elapsed = 0;       // seconds since the last Play
        float owed = 0;          // fractional particles owed by the rate
        uint32_t rng = 1;
        bool seenThisFrame = false;
        std::vector<Particle> particles;  // capacity fixed when first seen
        size_t live = 0;
        // On the interface: particles in screen pixels, `scale` pixels to a world unit.
        bool onScreen = false;
        float scale = 1;
    };
    Emitter& EmitterFor(ParticleSystem& system);
    void Emit(Emitter& e, const ParticleSystem& ps, const Vec3& origin, int count);
    // Where the effect emits this frame: its object's world position, or the centre
    // of its interface element on the screen (setting e.onScreen and e.scale).
    static Vec3 OriginOf(World& world, const GameObject& go, Emitter& e);
    static float Random01(uint32_t& state);

    std::vector<Emitter> emitters_;
    std::vector<ParticleSystem*> systems_;  // this frame's effects, kept for its storage
    std::vector<ParticleBillboard> billboards_, screenBillboards_;
};

}  // namespace td
