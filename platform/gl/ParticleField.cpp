// The particle simulation behind the renderer's glowing billboards.
#include "platform/gl/ParticleField.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace td {

// Advances particle effects frame by frame and turns the particles still alive into billboards.
// Update matches each enabled effect to an emitter slot, works out its origin and scale, reacts to
// changed serials, emits, then moves and ages; a last pass rebuilds both billboard lists from the
// slots. OriginOf has to run before Emit, which reads the onScreen and scale it sets. In each slot
// the live particles fill the front of the store, indices 0 to live - 1, and the random state is
// kept per slot.
float ParticleField::Random01(uint32_t& s) {
    // xorshift32: the renderer's own stream, so drawing never disturbs the game's random draws.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
}

// Counts slots that hold an effect, even one with no particle alive at the moment.
int ParticleField::liveEmitters() const {
    int n = 0;
    for (auto& e : emitters_) n += e.system ? 1 : 0;
    return n;
}

// The reference points into emitters_, which may move when a slot is added, so it must not be kept
// across another call.
ParticleField::Emitter& ParticleField::EmitterFor(ParticleSystem& ps) {
    for (auto& e : emitters_)
        if (e.system.get() == &ps) return e;
    // Reuse the slot of an effect that is gone, keeping its store.
    Emitter* slot = nullptr;
    for (auto& e : emitters_)
        if (!e.system) { slot = &e; break; }
    if (!slot) slot = &emitters_.emplace_back();
    slot->system = &ps;
    slot->playSerial = 0;  // a fresh emitter starts the play state it finds
    slot->clearSerial = ps.clearSerial();
    slot->elapsed = 0;
    slot->owed = 0;
    slot->live = 0;
    slot->rng = 0x9E3779B9u ^ static_cast<uint32_t>(ps.gameObject().serial() * 2654435761u);
    // Xorshift never leaves zero: every later draw would be 0.
    if (slot->rng == 0) slot->rng = 1;
    // Room for one burst plus what the rate emits in one lifetime: burst 20, rate 30 and lifetime
    // 2 give 20 + 60 + 8 = 88.
    size_t need = static_cast<size_t>(std::max(0, ps.burstCount)) +
                  static_cast<size_t>(std::ceil(std::max(0.0f, ps.emissionRate) * std::max(0.05f, ps.lifetime))) + 8;
    need = std::min<size_t>(need, 4096);
    if (slot->particles.size() < need) slot->particles.resize(need);
    return *slot;
}

void ParticleField::Emit(Emitter& e, const ParticleSystem& ps, const Vec3& origin, int count) {
    // When the store is full the rest of the count is dropped, not owed to a later frame.
    for (int i = 0; i < count && e.live < e.particles.size(); ++i) {
        // A direction uniform on the sphere; start inside the emitter's radius.
        float z = Random01(e.rng) * 2 - 1, a = Random01(e.rng) * 6.2831853f;
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 dir(r * std::cos(a), z, r * std::sin(a));
        Particle& p = e.particles[e.live++];
        // On the screen the sphere is seen flat: the particles spread in its plane.
        if (e.onScreen) dir.z = 0;
        p.position = origin + dir * (ps.shapeRadius * e.scale * Random01(e.rng));
        p.velocity = dir * ps.startSpeed * e.scale * (0.6f + 0.4f * Random01(e.rng));
        p.age = 0;
        // The floor keeps life above zero, since Update divides age by it.
        p.life = std::max(0.05f, ps.lifetime * (0.75f + 0.25f * Random01(e.rng)));
        p.size = ps.startSize * e.scale * (0.7f + 0.6f * Random01(e.rng));
    }
}

Vec3 ParticleField::OriginOf(World& world, const GameObject& go, Emitter& e) {
    const auto* rt = go.GetComponent<RectTransform>();
    e.onScreen = rt != nullptr;
    e.scale = 1;
    if (!rt) return go.transform.position();
    RectTransform::Layout layout = rt->ComputeLayout(world.input().screenWidth, world.input().screenHeight);
    // Without a valid layout, new particles start far outside the view; scale stays 1.
    if (!layout.valid) return Vec3(-1e6f);
    const Rect& r = layout.rect;
    // The first column's length is pixels per canvas unit: at 1.5, a world unit becomes 150
    // pixels.
    e.scale = glm::length(Vec2(layout.toScreen[0])) * kCanvasUnitsPerWorldUnit;
    return Vec3(Vec2(layout.toScreen * Vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 1)), 0);
}

void ParticleField::Update(World& world, float dt) {
    for (auto& e : emitters_) e.seenThisFrame = false;
    // The world's list of what exists, not every object's components: most are not effects.
    world.FindObjectsOfType(systems_);
    for (ParticleSystem* ps : systems_) {
        GameObject& go = ps->gameObject();
        if (go.isDestroying() || !ps->enabled()) continue;
        Emitter& e = EmitterFor(*ps);
        e.seenThisFrame = true;
        Vec3 origin = OriginOf(world, go, e);
        // Clearing comes before the play check, so a clear and a play seen in the same frame
        // remove the old particles and keep the new burst.
        if (ps->clearSerial() != e.clearSerial) {
            e.clearSerial = ps->clearSerial();
            e.live = 0;
        }
        if (ps->playSerial() != e.playSerial) {
            e.playSerial = ps->playSerial();
            if (ps->isPlaying()) {
                e.elapsed = 0;
                e.owed = 0;
                Emit(e, *ps, origin, ps->burstCount);
            }
        }
        if (ps->isPlaying()) {
            bool emitting = ps->loop || e.elapsed < ps->duration;
            if (emitting && ps->emissionRate > 0) {
                // The fraction carries over, so low rates still emit: rate 30 at dt 0.016 owes
                // 0.48, 0.96, then 1.44, which emits one and leaves 0.44.
                e.owed += ps->emissionRate * dt;
                int n = static_cast<int>(e.owed);
                e.owed -= static_cast<float>(n);
                Emit(e, *ps, origin, n);
            }
            // A looping effect bursts again at each new cycle.
            float before = e.elapsed;
            e.elapsed += dt;
            // Compares whole cycles before and after the step: with duration 2, going from 1.99 to
            // 2.01 bursts. A step across several cycles bursts once.
            if (ps->loop && ps->duration > 0 && ps->burstCount > 0 &&
                std::floor(e.elapsed / ps->duration) > std::floor(before / ps->duration))
                Emit(e, *ps, origin, ps->burstCount);
        }
        // Move and age; the dead are swapped out.
        Vec3 g(0, -9.81f * ps->gravity * e.scale, 0);
        for (size_t i = 0; i < e.live;) {
            Particle& p = e.particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last live particle takes this place and has not been advanced yet, so i
                // stays put to handle it next.
                p = e.particles[--e.live];
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    // Effects that are gone, inactive or disabled show nothing and free their slot's claim.
    for (auto& e : emitters_)
        if (!e.seenThisFrame) {
            e.live = 0;
            // Forgetting the serial makes a nonzero play serial count as new once the object is
            // active again, while a merely disabled effect resumes without a new burst.
            if (e.system && !e.system->gameObject().activeInHierarchy()) e.playSerial = 0;
            if (!e.system || e.system->gameObject().isDestroying()) e.system = nullptr;
        }

    billboards_.clear();
    screenBillboards_.clear();
    for (auto& e : emitters_) {
        if (!e.system || e.live == 0) continue;
        const ParticleSystem& ps = *e.system;
        Color tint = ps.startColor;
        float level = 1;
        if (ps.material) {
            if (ps.material->HasColor("_CharacterColor")) {
                Color c = ps.material->GetColor("_CharacterColor");
                tint = Color(tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a);
            } else if (ps.material->HasColor("_BaseColor")) {
                Color c = ps.material->GetColor("_BaseColor");
                tint = Color(tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a);
            }
            if (ps.material->HasFloat("_Nivel")) level = std::clamp(ps.material->GetFloat("_Nivel"), 0.0f, 4.0f);
        }
        for (size_t i = 0; i < e.live; ++i) {
            const Particle& p = e.particles[i];
            float t = p.age / p.life;
            // Quick rise, then linear fall: 0.2 at birth, 0.95 * 0.8 = 0.76 at t = 0.05, 0.5 at
            // half life.
            float fade = (1 - t) * std::min(1.0f, t * 12 + 0.2f);
            (e.onScreen ? screenBillboards_ : billboards_)
                .push_back({Vec4(p.position, p.size * (1 - 0.5f * t)), Vec4(tint.r * level, tint.g * level, tint.b * level, tint.a * fade)});
        }
    }
}

}  // namespace td
