// Builds materials, backdrops, bodies, particles, the sun and cameras from the kit's looks (see SceneKitLooks.h).
#include "scenes/SceneKitLooks.h"

#include <cmath>
#include <utility>

namespace td::kit {

// The optionals are tested for presence, not value: a dissolve of 0 still sets "_progress", while
// one left out leaves the property untouched.
MaterialPtr Lit(std::string name, const LitLook& look) {
    auto m = MakeMaterial(std::move(name), look.base, ShaderKind::Lit);
    if (look.glow) m->SetColor("_EmissionColor", *look.glow);
    if (look.smoothness) m->SetFloat("_Smoothness", *look.smoothness);
    if (look.dissolve) m->SetFloat("_progress", *look.dissolve);
    m->transparent = look.seeThrough;
    return m;
}

// The accent and style are set only when given, which leaves the choice to the renderer otherwise.
// The style number travels as a float because material properties are set through SetFloat.
MaterialPtr Sky(std::string name, const SkyLook& look) {
    auto sky = MakeMaterial(std::move(name), Color(0, 0, 0, 1), ShaderKind::Sky);
    sky->SetColor("_SkyTop", look.top);
    sky->SetColor("_SkyHorizon", look.horizon);
    sky->SetColor("_SkyBottom", look.bottom);
    if (look.accent) sky->SetColor("_SkyAccent", *look.accent);
    if (look.style) sky->SetFloat("_SkyStyle", static_cast<float>(*look.style));
    return sky;
}

void UseSky(World& world, MaterialPtr sky) {
    // The skybox goes in before the ambient update, which reads it; the other way round the light
    // would come from the previous backdrop.
    world.renderSettings().skybox = std::move(sky);
    world.renderSettings().UpdateAmbientFromSkybox();
}

MeshRenderer& AddMesh(GameObject& go, PrimitiveMesh mesh, MaterialPtr material) {
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = std::move(material);
    return r;
}

// Position, turn and scale are local to `parent`. The ground flag is set on the renderer AddMesh
// returns, since AddMesh itself has no parameter for it.
GameObject& AddBody(World& world, GameObject& parent, std::string name, const Body& body) {
    GameObject& go = AddObject(world, std::move(name), &parent.transform, {body.position, body.euler, body.scale});
    AddMesh(go, body.mesh, body.material).ground = body.ground;
    return go;
}

ParticleSystem& AddParticles(GameObject& go, const ParticleLook& look) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.startColor = look.color;
    ps.startSize = look.size;
    ps.startSpeed = look.speed;
    ps.lifetime = look.lifetime;
    ps.burstCount = look.burst;
    ps.emissionRate = look.rate;
    ps.loop = look.loop;
    // A single effect runs for one particle lifetime, 0.6 s by default; a looping one restarts its
    // cycle every second whatever the lifetime.
    ps.duration = look.loop ? 1 : look.lifetime;
    ps.shapeRadius = look.radius;
    ps.gravity = look.gravity;
    return ps;
}

// Only the turn is given, because a directional light shines the same from any position.
Light& AddSun(World& world, std::string name, const SunLook& look) {
    GameObject& go = AddObject(world, std::move(name), nullptr, {.euler = look.euler});
    auto& light = go.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = look.intensity;
    return light;
}

// With a parent the view is local to it, so the camera moves along with that object; with nullptr
// it is placed in the scene itself.
Camera& AddCamera(World& world, std::string name, Transform* parent, const CameraView& view) {
    GameObject& go = AddObject(world, std::move(name), parent, {.position = view.position, .euler = view.euler});
    auto& cam = go.AddComponent<Camera>();
    cam.viewport = view.viewport;
    cam.fieldOfView = view.fieldOfView;
    cam.depth = view.depth;
    return cam;
}

Vec3 LookAt(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    float pitch = glm::degrees(std::atan2(-d.y, horizontal));
    return {pitch, yaw, 0};
}

}  // namespace td::kit
