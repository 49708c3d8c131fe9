#include "scenes/BattleTemplates.h"

#include "battle/BulletScript.h"
#include "battle/DestroyObject.h"
#include "battle/PoolableObject.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "match/PlayerColors.h"
#include "scenes/SceneKit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace td::battle_look {

using kit::kPi;
using kit::kTau;

// Shots ----------------------------------------------------------------------------------

std::span<const ShotKind> ShotKinds() {
    // Told apart at a glance: a heat ramp from the basic shot's white through the mid
    // shot's orange to the power shot's magenta, each one larger; the reflected shot
    // gold with a pulsing white ring. The halo is what a player sees; the diameter
    // (scale and collider) is what hits. A projectile is in use for 2.5 s (flight and
    // hiding). Two players tapping six bullets and releasing short charges every
    // 0.25 s keep at most ~30 basic shots out; reflections add mid, power and
    // reflected shots one at a time.
    static const ShotKind kinds[] = {
        {.poolTag = "Bullet", .projectileTag = "BasicShot", .bulletType = "Light", .damage = 2, .diameter = 0.26f, .glowSize = 0.62f,
         .color = Color(1, 0.97f, 0.85f), .poolSize = 32},
        {.poolTag = "MediumBullet", .projectileTag = "MidShot", .bulletType = "Medium", .damage = 4, .diameter = 0.36f, .glowSize = 0.9f,
         .color = Color(1, 0.35f, 0.05f), .poolSize = 20},
        {.poolTag = "HeavyBullet", .projectileTag = "PowerShot", .bulletType = "Large", .damage = 6, .diameter = 0.5f, .glowSize = 1.25f,
         .color = Color(1, 0.12f, 0.6f), .poolSize = 20},
        {.poolTag = "ReflectedBullet", .projectileTag = "ReflectedShot", .bulletType = "Max", .damage = 5, .diameter = 0.46f,
         .glowSize = 1.1f, .color = Color(1, 0.8f, 0.1f), .poolSize = 12},
    };
    return kinds;
}

Color SideColor(const World& world, int playerNumber, bool againstComputer) {
    if (playerNumber == 2 && againstComputer) return Color(0.72f, 0.74f, 0.82f);
    return PlayerColors::Loadout(world, playerNumber);
}

Prefab ProjectilePrefab(const ShotKind& kind) {
    // Shared by every copy in the pool: one bright glowing ball of the kind's
    // colour, whitened toward its heart (one mesh a shot: dozens fly at once).
    auto halo = kit::Glow(std::string(kind.projectileTag) + " Halo", Lerp(kind.color, Color::White(), 0.3f));
    return {kind.poolTag, [kind, halo](GameObject& root) {
                World& w = root.world();
                root.tag = kind.projectileTag;
                auto& bullet = root.AddComponent<BulletScript>();
                bullet.bulletType = kind.bulletType;
                bullet.bulletDamage = kind.damage;
                // What hits: the root's scale is the diameter, and the collider grows with it.
                auto& body = root.AddComponent<SphereCollider>();
                body.radius = kind.diameter * 0.5f;
                body.layer = BulletScript::kProjectileLayer;
                root.transform.localScale = Vec3(kind.diameter);
                // What is seen: children are in the root's scale, so the halo is glowSize across.
                float inRoot = kind.glowSize / kind.diameter;
                kit::AddBody(w, root, "Halo", {.mesh = PrimitiveMesh::Sphere, .material = halo, .scale = Vec3(inRoot)});
                // The trail: hidden with the projectile after a player hit.
                GameObject& trail = w.CreateObject("Trail", &root.transform);
                kit::AddParticles(trail, {.color = kind.color, .size = 0.35f, .speed = 0.3f, .lifetime = 0.3f, .rate = 40,
                                          .loop = true, .radius = 0.2f * kind.glowSize});
                bullet.impact = &trail;
                // The reflected shot carries a pulsing ring so it reads apart from the power shot.
                if (std::string_view(kind.bulletType) == "Max") {
                    const Vec3 ring(1.5f * inRoot, 0.05f, 1.5f * inRoot);
                    GameObject& r = kit::AddBody(w, root, "Ring",
                                                 {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Reflected Ring", Color(1, 1, 0.85f), 0.8f),
                                                  .euler = {90, 0, 0}, .scale = ring});
                    kit::AddAnimator(r, kit::PulseController(ring, 0.18f, 0.25f));
                }
            }};
}

// Pooled effects ------------------------------------------------------------------------------

namespace {
// Shows or hides the mesh of `t`: what has played out is not drawn at all, however
// long its pooled object stays handed out.
void Show(Transform* t, bool on) {
    if (auto* mesh = t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr) mesh->visible = on;
}

// A body of a pooled effect that the effect's animator poses, held from when the
// effect is built: the pose runs in every frame of the clip for every effect in
// flight, so it looks up neither the body by name nor its mesh by type.
struct PosedBody {
    Ref<GameObject> body;
    Ref<MeshRenderer> mesh;
    explicit PosedBody(GameObject& go) : body(&go), mesh(go.GetComponent<MeshRenderer>()) {}
    // Scaled to `scale`, and drawn while `on`.
    void Pose(Vec3 scale, bool on) const {
        GameObject* go = body.get();
        if (!go) return;
        go->transform.localScale = scale;
        if (MeshRenderer* m = mesh.get()) m->visible = on;
    }
    // Swells to `peak` (world units across) in the first `rise` of the state, then
    // shrinks away.
    void Bloom(float n, float peak, float rise) const {
        float s = n < rise ? peak * (n / rise) : peak * (1 - (n - rise) / (1 - rise));
        Pose(Vec3(std::max(s, 0.001f)), n < 1);
    }
};
}  // namespace

Prefab MuzzleFlashPrefab() {
    return {"MuzzleFlash", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                kit::AddParticles(root, {.color = Color(1, 0.95f, 0.7f), .size = 0.26f, .speed = 3.5f, .lifetime = 0.25f, .burst = 24,
                                         .radius = 0.05f});
                PosedBody flash(kit::AddBody(root.world(), root, "Flash",
                                             {.mesh = PrimitiveMesh::Sphere, .material = kit::Glow("Muzzle Flash", Color(1, 0.92f, 0.65f), 0.85f),
                                              .scale = Vec3(0.8f)}));
                // A quick bloom that shrinks away; restarted by each hand-out.
                auto bloom = [flash](GameObject&, float, float n) { flash.Bloom(n, 0.85f, 0.2f); };
                kit::AddAnimator(root, kit::MakeController("Bloom", {{.name = "Bloom", .length = 0.18f, .pose = bloom, .holdsEnd = true}}));
            }};
}

Prefab ImpactPrefab() {
    return {"Impact", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                kit::AddParticles(root, {.color = Color(1, 0.55f, 0.15f), .size = 0.26f, .speed = 3.8f, .lifetime = 0.45f, .burst = 32,
                                         .radius = 0.1f});
            }};
}

Prefab BlockFxPrefab() {
    // Where a shot meets a raised shield: a white-blue flash and a shock ring that
    // spread from the point of contact, and a spray of sparks.
    return {"BlockFX", [](GameObject& root) {
                World& w = root.world();
                root.AddComponent<PoolableObject>();
                kit::AddParticles(root, {.color = Color(0.6f, 0.95f, 1), .size = 0.3f, .speed = 5, .lifetime = 0.5f, .burst = 48,
                                         .radius = 0.25f});
                PosedBody flashBody(kit::AddBody(
                    w, root, "Flash", {.mesh = PrimitiveMesh::Sphere, .material = kit::Glow("Block Flash", Color(0.85f, 0.97f, 1), 0.75f),
                                       .scale = Vec3(0.001f)}));
                PosedBody ring(kit::AddBody(w, root, "Shock Ring",
                                            {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Block Ring", kShieldColor, 0.7f),
                                             .euler = {90, 0, 0}, .scale = Vec3(0.001f)}));
                auto flash = [flashBody, ring](GameObject&, float, float n) {
                    flashBody.Bloom(n, 1.6f, 0.25f);
                    float s = 0.4f + 2.4f * n;
                    ring.Pose(Vec3(s, 0.04f, s), n < 1);
                };
                kit::AddAnimator(root, kit::MakeController("Flash", {{.name = "Flash", .length = 0.35f, .pose = flash, .holdsEnd = true}}));
            }};
}

Prefab FreezeFxPrefab() {
    return {"FreezeVFX", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                kit::AddParticles(root, {.color = Color(0.7f, 0.95f, 1), .size = 0.2f, .speed = 0.6f, .lifetime = 0.8f, .burst = 20,
                                         .rate = 25, .loop = true, .radius = 0.6f, .gravity = -0.5f});
                // An ice block around the frozen player.
                kit::AddBody(root.world(), root, "Ice",
                             {.mesh = PrimitiveMesh::Cube, .material = kit::Glow("Ice", Color(0.55f, 0.85f, 1), 0.45f),
                              .position = {0, 0.85f, 0}, .scale = {1.2f, 1.9f, 1.2f}});
            }};
}

// Charge effects and aura --------------------------------------------------------------------

Prefab ChargeEffectPrefab(int playerNumber, int level) {
    // Each level glows in the colour of the shot it releases and is clearly more
    // than the one before: a larger, quicker orb, denser and bigger sparks, and one
    // more ring round the barrel. Earlier levels stay inside the later ones.
    struct Look {
        float orb, pulse, period, sparkSize, sparkRate, ring;
    };
    static constexpr Look kLevels[3] = {
        {.orb = 0.22f, .pulse = 0.15f, .period = 0.45f, .sparkSize = 0.08f, .sparkRate = 20, .ring = 0},
        {.orb = 0.4f, .pulse = 0.2f, .period = 0.3f, .sparkSize = 0.13f, .sparkRate = 45, .ring = 0.62f},
        {.orb = 0.6f, .pulse = 0.25f, .period = 0.18f, .sparkSize = 0.19f, .sparkRate = 80, .ring = 0.95f},
    };
    int i = std::clamp(level, 0, 2);
    std::string tag = playerNumber == 1 ? "P1ChargeEffect" : "P2ChargeEffect";
    return {"Charge Effect " + std::to_string(i), [tag, i](GameObject& root) {
                World& w = root.world();
                root.tag = tag;
                const Look& look = kLevels[i];
                Color c = ShotKinds()[static_cast<size_t>(i)].color;
                GameObject& orb = kit::AddBody(w, root, "Orb",
                                               {.mesh = PrimitiveMesh::Sphere, .material = kit::Glow("Charge Orb", c, 0.8f), .scale = Vec3(look.orb)});
                kit::AddAnimator(orb, kit::PulseController(Vec3(look.orb), look.pulse, look.period));
                if (look.ring > 0) {
                    // Round the barrel, facing along it.
                    const Vec3 ring(look.ring, 0.03f, look.ring);
                    GameObject& r = kit::AddBody(w, root, "Level Ring",
                                                 {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Charge Ring", c, 0.6f), .euler = {90, 0, 0},
                                                  .scale = ring});
                    kit::AddAnimator(r, kit::PulseController(ring, 0.12f, look.period * 2));
                }
                kit::AddParticles(root, {.color = c, .size = look.sparkSize, .speed = 0.7f + 0.3f * static_cast<float>(i), .lifetime = 0.35f,
                                         .rate = look.sparkRate, .loop = true, .radius = look.orb});
            }};
}

Prefab ChargeAuraPrefab(int playerNumber, Color tint) {
    std::string tag = playerNumber == 1 ? "PlayerOneChargeAura" : "PlayerTwoChargeAura";
    return {"Charge Aura", [tag, tint](GameObject& root) {
                World& w = root.world();
                root.tag = tag;
                Color gold(1, 0.85f, 0.25f);
                const Vec3 shellSize(1.5f, 2.0f, 1.5f);
                GameObject& shell = kit::AddBody(w, root, "Aura Shell",
                                                 {.mesh = PrimitiveMesh::Sphere, .material = kit::Glow("Aura", gold, 0.28f),
                                                  .position = {0, 0.9f, 0}, .scale = shellSize});
                kit::AddAnimator(shell, kit::PulseController(shellSize, 0.08f, 0.5f));
                // A bright ring on the floor: the banked power shot waits.
                const Vec3 ringSize(1.6f, 0.01f, 1.6f);
                GameObject& ring = kit::AddBody(w, root, "Aura Ring",
                                                {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Aura Ring", gold, 0.8f),
                                                 .position = {0, 0.04f, 0}, .scale = ringSize});
                kit::AddAnimator(ring, kit::PulseController(ringSize, 0.1f, 0.5f));
                kit::AddParticles(root, {.color = Lerp(gold, tint, 0.45f), .size = 0.14f, .speed = 1.3f, .lifetime = 0.9f, .burst = 12,
                                         .rate = 40, .loop = true, .radius = 0.7f, .gravity = 1.5f});
            }};
}

Prefab DeathParticlesPrefab() {
    return {"Death Particles", [](GameObject& root) {
                kit::AddParticles(root, {.color = Color(1, 0.4f, 0.2f), .size = 0.25f, .speed = 3, .lifetime = 1.1f, .burst = 45,
                                         .radius = 0.3f, .gravity = -3});
                root.AddComponent<DestroyObject>().waitTime = 2.5f;
            }};
}

// Pools -----------------------------------------------------------------------------------------

namespace {
// A pool takes its template's name as its tag.
PoolManager::Pool PoolOf(Prefab prefab, int size) {
    std::string tag = prefab.name;
    return {.tag = std::move(tag), .prefab = std::move(prefab), .size = size};
}
}  // namespace

std::vector<PoolManager::Pool> BattlePools() {
    std::vector<PoolManager::Pool> pools;
    for (const ShotKind& kind : ShotKinds()) pools.push_back(PoolOf(ProjectilePrefab(kind), kind.poolSize));
    pools.push_back(PoolOf(MuzzleFlashPrefab(), 16));
    pools.push_back(PoolOf(FreezeFxPrefab(), 4));
    pools.push_back(PoolOf(BlockFxPrefab(), 8));
    pools.push_back(PoolOf(ImpactPrefab(), 24));
    return pools;
}

// Animation controllers ---------------------------------------------------------------------------

kit::ControllerPtr BodyController() {
    // Shots and hits swing the body once (sin(kPi * n) rises and falls back); idling,
    // charging and a freeze keep moving.
    static const kit::ControllerPtr shared = kit::MakeController(
        "Idle",
        {
            {.name = "Idle", .length = 2, .loop = true,
             .pose = [](GameObject& g, float, float n) { kit::SetPose(g, {.position = {0, 0.03f * std::sin(kTau * n), 0}}); }},
            {.name = "BasicShot", .length = 0.2f, .next = "Idle",
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0, 0, -0.07f * std::sin(kPi * n)}, .euler = {-6 * std::sin(kPi * n), 0, 0}});
             }},
            {.name = "Charging", .length = 0.25f, .loop = true,
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0.02f * std::sin(kTau * n), -0.04f, 0}, .scale = {1 + 0.03f * std::sin(kTau * n), 0.96f, 1}});
             }},
            {.name = "ChargeShot", .length = 0.35f, .next = "Idle",
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0, 0, -0.18f * std::sin(kPi * n)}, .euler = {-12 * std::sin(kPi * n), 0, 0}});
             }},
            {.name = "Block", .length = 0.7f, .next = "Idle",
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0, -0.06f * std::sin(kPi * n), 0}, .scale = {1.04f, 0.92f, 1.04f}});
             }},
            {.name = "DamageLight", .length = 0.3f, .next = "Idle",
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0, 0, -0.12f * std::sin(kPi * n)},
                                  .euler = {-14 * std::sin(kPi * n), 0, 6 * std::sin(kPi * n)}});
             }},
            {.name = "DamageHeavy", .length = 0.55f, .next = "Idle",
             .pose = [](GameObject& g, float, float n) {
                 kit::SetPose(g, {.position = {0, 0, -0.3f * std::sin(kPi * n)},
                                  .euler = {-28 * std::sin(kPi * n), 0, -10 * std::sin(kPi * n)}});
             }},
            {.name = "Freeze", .length = 3.5f, .next = "Idle",
             .pose = [](GameObject& g, float s, float) { kit::SetPose(g, {.position = {0.01f * std::sin(s * 60), 0, 0}}); }},
            {.name = "Dead", .length = 1.2f,
             .pose = [](GameObject& g, float, float n) { kit::SetPose(g, {.position = {0, -0.35f * n, -0.3f * n}, .euler = {-85 * n, 0, 0}}); },
             .holdsEnd = true},
        },
        {
            {.to = "Dead", .flag = "Dead"},
            {.to = "Freeze", .trigger = "Freeze"},
            {.to = "DamageHeavy", .trigger = "DamageHeavy"},
            {.to = "DamageLight", .trigger = "DamageLight"},
            {.to = "Block", .trigger = "Block"},
            {.to = "ChargeShot", .trigger = "ChargeShot"},
            {.from = "Idle", .to = "Charging", .flag = "Charging"},
            {.from = "BasicShot", .to = "Charging", .flag = "Charging"},
            {.from = "Charging", .to = "Idle", .flag = "Charging", .flagValue = false},
            {.from = "Idle", .to = "BasicShot", .flag = "BasicShot"},
        });
    return shared;
}

kit::ControllerPtr GunController() {
    // Raised to aim while "Shoot" is set, lowered again after. Each swing's end pose
    // stands until the next swing (nothing else turns the gun).
    static const kit::ControllerPtr shared = kit::MakeController(
        "Lowered",
        {
            {.name = "Lowered", .length = 0.12f,
             .pose = [](GameObject& g, float, float n) { g.transform.localRotation = kit::EulerRotation({30 * n, 0, 0}); },
             .holdsEnd = true},
            {.name = "Aim", .length = 0.08f,
             .pose = [](GameObject& g, float, float n) { g.transform.localRotation = kit::EulerRotation({30 * (1 - n), 0, 0}); },
             .holdsEnd = true},
        },
        {
            {.from = "Lowered", .to = "Aim", .flag = "Shoot"},
            {.from = "Aim", .to = "Lowered", .flag = "Shoot", .flagValue = false},
        });
    return shared;
}

kit::ControllerPtr WristController() {
    static const kit::ControllerPtr shared = kit::MakeController(
        "Off",
        {
            {.name = "Off", .length = 1,
             .pose = [](GameObject& g, float, float) { g.transform.localScale = {0.22f, 0.03f, 0.22f}; },
             .holdsEnd = true},
            {.name = "On", .length = 0.2f, .loop = true,
             .pose = [](GameObject& g, float, float n) {
                 float s = 0.34f + 0.05f * std::sin(kTau * n);
                 g.transform.localScale = {s, 0.04f, s};
             }},
        },
        {
            {.from = "Off", .to = "On", .flag = "WristShield"},
            {.from = "On", .to = "Off", .flag = "WristShield", .flagValue = false},
        });
    return shared;
}

kit::ControllerPtr ShieldController() {
    static const kit::ControllerPtr shared = [] {
        const Vec3 full(1.7f, 1.9f, 0.55f);
        // The bubble and its plate, drawn only while the shield is up.
        auto show = [](GameObject& bubble, bool on) {
            Show(&bubble.transform, on);
            for (Transform* part : bubble.transform.children()) Show(part, on);
        };
        return kit::MakeController(
            "Down",
            {
                // Nothing else sizes or shows the bubble: once down it stays as posed.
                {.name = "Down", .length = 1,
                 .pose = [show](GameObject& g, float, float) {
                     g.transform.localScale = Vec3(0.001f);
                     show(g, false);
                 },
                 .holdsEnd = true},
                // Snaps open in 0.06 s, overshooting a little, then shimmers for as long as
                // it is up (0.7 s of game time), so the whole reflection window shows.
                {.name = "Up", .length = 0.06f, .next = "Shimmer",
                 .pose = [full, show](GameObject& g, float, float n) {
                     g.transform.localScale = full * std::max(1.12f * n, 0.05f);
                     show(g, true);
                 }},
                {.name = "Shimmer", .length = 0.12f, .loop = true,
                 .pose = [full](GameObject& g, float, float n) { g.transform.localScale = full * (1.04f + 0.06f * std::sin(kTau * n)); }},
            },
            {
                {.from = "Down", .to = "Up", .flag = "ShieldUp"},
                {.from = "Up", .to = "Down", .flag = "ShieldUp", .flagValue = false},
                {.from = "Shimmer", .to = "Down", .flag = "ShieldUp", .flagValue = false},
            });
    }();
    return shared;
}

kit::ControllerPtr FlasherController() {
    static const kit::ControllerPtr shared = kit::MakeController(
        "Flash", {{.name = "Flash", .length = 0.5f, .loop = true, .pose = [](GameObject& g, float, float n) {
                       // The flash's bands pulse together.
                       float a = 0.25f + 0.35f * (0.5f + 0.5f * std::sin(kTau * n));
                       for (Transform* band : g.transform.children())
                           if (auto* img = band->gameObject().GetComponent<Image>()) img->color.a = a;
                   }}});
    return shared;
}

}  // namespace td::battle_look
