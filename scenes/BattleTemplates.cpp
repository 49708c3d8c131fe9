#include "scenes/BattleTemplates.h"

#include "battle/BulletScript.h"
#include "battle/DestroyObject.h"
#include "battle/PoolableObject.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"

#include <cmath>
#include <numbers>

namespace td::battle_look {

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

ParticleSystem& AddParticles(GameObject& go, Color color, float size, float speed, float life, int burst, float rate,
                             bool loop) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.startColor = color;
    ps.startSize = size;
    ps.startSpeed = speed;
    ps.lifetime = life;
    ps.burstCount = burst;
    ps.emissionRate = rate;
    ps.loop = loop;
    ps.duration = loop ? 1 : life;
    return ps;
}

std::shared_ptr<AnimatorController> Controller(std::string entry) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = std::move(entry);
    return c;
}

void Pose(GameObject& g, Vec3 position, Vec3 euler, Vec3 scale) {
    g.transform.localPosition = position;
    g.transform.SetLocalEulerAngles(euler);
    g.transform.localScale = scale;
}

// A looping pulse of the object's scale around `base`.
std::shared_ptr<const AnimatorController> PulseController(Vec3 base, float amount, float period) {
    auto c = Controller("Pulse");
    c->states.push_back({"Pulse", period, true, "", [base, amount](GameObject& g, float, float n) {
                             g.transform.localScale = base * (1 + amount * std::sin(kTau * n));
                         }});
    return c;
}

Color PlayerColor(int playerNumber) { return playerNumber == 1 ? Color(0.15f, 0.85f, 1) : Color(1, 0.3f, 0.75f); }
}  // namespace

MaterialPtr Glow(const std::string& name, Color color, float alpha) {
    auto m = MakeMaterial(name, Color(color.r * 0.3f, color.g * 0.3f, color.b * 0.3f, alpha), ShaderKind::Lit);
    m->SetColor("_EmissionColor", color);
    if (alpha < 1) m->transparent = true;
    return m;
}

GameObject& AddMesh(World& world, GameObject& parent, const std::string& name, PrimitiveMesh mesh, MaterialPtr material,
                    Vec3 localPosition, Vec3 localScale, Vec3 localEuler) {
    GameObject& go = world.CreateObject(name, &parent.transform);
    Pose(go, localPosition, localEuler, localScale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = std::move(material);
    return go;
}

GameObject& AddGround(World& world, GameObject& parent, const std::string& name, PrimitiveMesh mesh, MaterialPtr material,
                      Vec3 localPosition, Vec3 localScale, Vec3 localEuler) {
    GameObject& go = AddMesh(world, parent, name, mesh, std::move(material), localPosition, localScale, localEuler);
    go.GetComponent<MeshRenderer>()->ground = true;
    return go;
}

// Shots ----------------------------------------------------------------------------------

const std::vector<ShotKind>& ShotKinds() {
    // Told apart by colour and size: cyan, lime, magenta, gold; each kind larger.
    static const std::vector<ShotKind> kinds = {
        {"Bullet", "BasicShot", "Light", 2, 0.26f, Color(0.2f, 0.9f, 1)},
        {"MediumBullet", "MidShot", "Medium", 4, 0.36f, Color(0.45f, 1, 0.2f)},
        {"HeavyBullet", "PowerShot", "Large", 6, 0.5f, Color(1, 0.15f, 0.55f)},
        {"ReflectedBullet", "ReflectedShot", "Max", 5, 0.46f, Color(1, 0.8f, 0.15f)},
    };
    return kinds;
}

Prefab ProjectilePrefab(const ShotKind& kind) {
    return {kind.poolTag, [kind](GameObject& root) {
                World& w = root.world();
                root.tag = kind.projectileTag;
                auto& bullet = root.AddComponent<BulletScript>();
                bullet.bulletType = kind.bulletType;
                bullet.bulletDamage = kind.damage;
                root.AddComponent<SphereCollider>().radius = kind.diameter * 0.5f;
                auto& core = root.AddComponent<MeshRenderer>();
                core.mesh = PrimitiveMesh::Sphere;
                core.sharedMaterial = Glow(std::string(kind.projectileTag) + " Core", kind.color);
                root.transform.localScale = Vec3(kind.diameter);
                // The trail: hidden with the projectile after a player hit.
                GameObject& trail = w.CreateObject("Trail", &root.transform);
                AddParticles(trail, kind.color, 0.35f, 0.3f, 0.3f, 0, 40, true);
                bullet.impact = &trail;
                // The reflected shot carries a ring so it reads apart from the power shot.
                if (std::string_view(kind.bulletType) == "Max")
                    AddMesh(w, root, "Ring", PrimitiveMesh::Cylinder, Glow("Reflected Ring", Color(1, 1, 0.7f), 0.7f), Vec3(0),
                            Vec3(1.8f, 0.05f, 1.8f), Vec3(90, 0, 0));
            }};
}

// Pooled effects ------------------------------------------------------------------------------

Prefab MuzzleFlashPrefab() {
    return {"MuzzleFlash", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                AddParticles(root, Color(1, 0.95f, 0.7f), 0.22f, 3.0f, 0.22f, 18, 0, false).shapeRadius = 0.05f;
                AddMesh(root.world(), root, "Flash", PrimitiveMesh::Sphere, Glow("Muzzle Flash", Color(1, 0.9f, 0.6f), 0.8f), Vec3(0),
                        Vec3(0.5f));
                // A quick bloom that shrinks away; restarted by each hand-out.
                auto c = Controller("Bloom");
                c->states.push_back({"Bloom", 0.15f, false, "", [](GameObject& g, float, float n) {
                                         if (Transform* flash = g.transform.Find("Flash")) flash->localScale = Vec3(0.55f * (1 - n) + 0.001f);
                                     }});
                root.AddComponent<Animator>().controller = c;
            }};
}

Prefab ImpactPrefab() {
    return {"Impact", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                AddParticles(root, Color(1, 0.55f, 0.15f), 0.22f, 3.5f, 0.4f, 28, 0, false).shapeRadius = 0.1f;
            }};
}

Prefab BlockFxPrefab() {
    return {"BlockFX", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                AddParticles(root, Color(0.4f, 0.9f, 1), 0.25f, 4, 0.45f, 36, 0, false).shapeRadius = 0.3f;
            }};
}

Prefab FreezeFxPrefab() {
    return {"FreezeVFX", [](GameObject& root) {
                root.AddComponent<PoolableObject>();
                auto& ps = AddParticles(root, Color(0.7f, 0.95f, 1), 0.2f, 0.6f, 0.8f, 20, 25, true);
                ps.shapeRadius = 0.6f;
                ps.gravity = -0.5f;
                // An ice block around the frozen player.
                AddMesh(root.world(), root, "Ice", PrimitiveMesh::Cube, Glow("Ice", Color(0.55f, 0.85f, 1), 0.45f), Vec3(0, 0.85f, 0),
                        Vec3(1.2f, 1.9f, 1.2f));
            }};
}

// Charge effects and aura --------------------------------------------------------------------

Prefab ChargeEffectPrefab(int playerNumber, int level) {
    static const Color colors[3] = {Color(0.2f, 0.9f, 1), Color(0.45f, 1, 0.2f), Color(1, 0.15f, 0.55f)};
    static const float sizes[3] = {0.2f, 0.3f, 0.42f};
    int i = std::clamp(level, 0, 2);
    std::string tag = playerNumber == 1 ? "P1ChargeEffect" : "P2ChargeEffect";
    return {"Charge Effect " + std::to_string(i), [tag, i](GameObject& root) {
                root.tag = tag;
                Color c = colors[i];
                float s = sizes[i];
                GameObject& orb = AddMesh(root.world(), root, "Orb", PrimitiveMesh::Sphere, Glow("Charge Orb", c, 0.85f), Vec3(0), Vec3(s));
                orb.AddComponent<Animator>().controller = PulseController(Vec3(s), 0.2f, 0.3f + 0.1f * static_cast<float>(i));
                auto& ps = AddParticles(root, c, 0.08f + 0.04f * static_cast<float>(i), 0.6f, 0.35f, 0, 20 + 15 * i, true);
                ps.shapeRadius = s;
            }};
}

Prefab ChargeAuraPrefab(int playerNumber) {
    std::string tag = playerNumber == 1 ? "PlayerOneChargeAura" : "PlayerTwoChargeAura";
    Color c = PlayerColor(playerNumber);
    return {"Charge Aura", [tag, c](GameObject& root) {
                root.tag = tag;
                Color gold(1, 0.85f, 0.25f);
                GameObject& shell = AddMesh(root.world(), root, "Aura Shell", PrimitiveMesh::Sphere, Glow("Aura", gold, 0.22f),
                                            Vec3(0, 0.9f, 0), Vec3(1.5f, 2.0f, 1.5f));
                shell.AddComponent<Animator>().controller = PulseController(Vec3(1.5f, 2.0f, 1.5f), 0.06f, 0.6f);
                auto& ps = AddParticles(root, Lerp(gold, c, 0.3f), 0.12f, 1.2f, 0.9f, 10, 30, true);
                ps.shapeRadius = 0.7f;
                ps.gravity = 1.5f;
            }};
}

Prefab DeathParticlesPrefab() {
    return {"Death Particles", [](GameObject& root) {
                auto& ps = AddParticles(root, Color(1, 0.4f, 0.2f), 0.25f, 3, 1.1f, 45, 0, false);
                ps.shapeRadius = 0.3f;
                ps.gravity = -3;
                root.AddComponent<DestroyObject>().waitTime = 2.5f;
            }};
}

// Pools -----------------------------------------------------------------------------------------

std::vector<PoolManager::Pool> BattlePools() {
    // A projectile is in use for 2.5 s (flight and hiding). Two players tapping six
    // bullets and releasing short charges every 0.25 s keep at most ~30 basic shots
    // out; reflections add mid, power and reflected shots one at a time.
    const auto& k = ShotKinds();
    return {
        {"Bullet", ProjectilePrefab(k[0]), 32},
        {"MediumBullet", ProjectilePrefab(k[1]), 20},
        {"HeavyBullet", ProjectilePrefab(k[2]), 20},
        {"ReflectedBullet", ProjectilePrefab(k[3]), 12},
        {"MuzzleFlash", MuzzleFlashPrefab(), 16},
        {"FreezeVFX", FreezeFxPrefab(), 4},
        {"BlockFX", BlockFxPrefab(), 8},
        {"Impact", ImpactPrefab(), 24},
    };
}

// Animation controllers ---------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> BodyController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = Controller("Idle");
        auto one = Vec3(1);
        c->states = {
            {"Idle", 2, true, "", [one](GameObject& g, float, float n) { Pose(g, {0, 0.03f * std::sin(kTau * n), 0}, Vec3(0), one); }},
            {"BasicShot", 0.2f, false, "Idle",
             [one](GameObject& g, float, float n) { Pose(g, {0, 0, -0.07f * std::sin(kPi * n)}, {-6 * std::sin(kPi * n), 0, 0}, one); }},
            {"Charging", 0.25f, true, "",
             [](GameObject& g, float, float n) {
                 Pose(g, {0.02f * std::sin(kTau * n), -0.04f, 0}, Vec3(0), Vec3(1 + 0.03f * std::sin(kTau * n), 0.96f, 1));
             }},
            {"ChargeShot", 0.35f, false, "Idle",
             [one](GameObject& g, float, float n) { Pose(g, {0, 0, -0.18f * std::sin(kPi * n)}, {-12 * std::sin(kPi * n), 0, 0}, one); }},
            {"Block", 0.7f, false, "Idle",
             [](GameObject& g, float, float n) { Pose(g, {0, -0.06f * std::sin(kPi * n), 0}, Vec3(0), Vec3(1.04f, 0.92f, 1.04f)); }},
            {"DamageLight", 0.3f, false, "Idle",
             [one](GameObject& g, float, float n) { Pose(g, {0, 0, -0.12f * std::sin(kPi * n)}, {-14 * std::sin(kPi * n), 0, 6 * std::sin(kPi * n)}, one); }},
            {"DamageHeavy", 0.55f, false, "Idle",
             [one](GameObject& g, float, float n) { Pose(g, {0, 0, -0.3f * std::sin(kPi * n)}, {-28 * std::sin(kPi * n), 0, -10 * std::sin(kPi * n)}, one); }},
            {"Freeze", 3.5f, false, "Idle",
             [one](GameObject& g, float s, float) { Pose(g, {0.01f * std::sin(s * 60), 0, 0}, Vec3(0), one); }},
            {"Dead", 1.2f, false, "",
             [one](GameObject& g, float, float n) { Pose(g, {0, -0.35f * n, -0.3f * n}, {-85 * n, 0, 0}, one); }},
        };
        c->transitions = {
            {"", "Dead", "", "Dead", true},
            {"", "Freeze", "Freeze", "", true},
            {"", "DamageHeavy", "DamageHeavy", "", true},
            {"", "DamageLight", "DamageLight", "", true},
            {"", "Block", "Block", "", true},
            {"", "ChargeShot", "ChargeShot", "", true},
            {"Idle", "Charging", "", "Charging", true},
            {"BasicShot", "Charging", "", "Charging", true},
            {"Charging", "Idle", "", "Charging", false},
            {"Idle", "BasicShot", "", "BasicShot", true},
        };
        return c;
    }();
    return shared;
}

std::shared_ptr<const AnimatorController> GunController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = Controller("Lowered");
        // Raised to aim while "Shoot" is set, lowered again after.
        c->states = {
            {"Lowered", 0.12f, false, "", [](GameObject& g, float, float n) { g.transform.SetLocalEulerAngles({30 * n, 0, 0}); }},
            {"Aim", 0.08f, false, "", [](GameObject& g, float, float n) { g.transform.SetLocalEulerAngles({30 * (1 - n), 0, 0}); }},
        };
        c->transitions = {{"Lowered", "Aim", "", "Shoot", true}, {"Aim", "Lowered", "", "Shoot", false}};
        return c;
    }();
    return shared;
}

std::shared_ptr<const AnimatorController> WristController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = Controller("Off");
        c->states = {
            {"Off", 1, false, "", [](GameObject& g, float, float) { g.transform.localScale = {0.22f, 0.03f, 0.22f}; }},
            {"On", 0.2f, true, "", [](GameObject& g, float, float n) {
                 float s = 0.34f + 0.05f * std::sin(kTau * n);
                 g.transform.localScale = {s, 0.04f, s};
             }},
        };
        c->transitions = {{"Off", "On", "", "WristShield", true}, {"On", "Off", "", "WristShield", false}};
        return c;
    }();
    return shared;
}

std::shared_ptr<const AnimatorController> ShieldController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = Controller("Down");
        const Vec3 full(1.7f, 1.9f, 0.55f);
        c->states = {
            {"Down", 1, false, "", [](GameObject& g, float, float) { g.transform.localScale = Vec3(0.001f); }},
            // Snaps open in 0.06 s, then shimmers while it is up.
            {"Up", 0.06f, false, "Shimmer", [full](GameObject& g, float, float n) { g.transform.localScale = full * std::max(n, 0.05f); }},
            {"Shimmer", 0.15f, true, "", [full](GameObject& g, float, float n) {
                 g.transform.localScale = full * (1 + 0.04f * std::sin(kTau * n));
             }},
        };
        c->transitions = {{"Down", "Up", "", "ShieldUp", true}, {"Up", "Down", "", "ShieldUp", false}, {"Shimmer", "Down", "", "ShieldUp", false}};
        return c;
    }();
    return shared;
}

std::shared_ptr<const AnimatorController> FlasherController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = Controller("Flash");
        c->states = {{"Flash", 0.5f, true, "", [](GameObject& g, float, float n) {
                          if (auto* img = g.GetComponent<Image>()) img->color.a = 0.12f + 0.22f * (0.5f + 0.5f * std::sin(kTau * n));
                      }}};
        return c;
    }();
    return shared;
}

}  // namespace td::battle_look
