#include "scenes/DemoScene.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace td {

namespace {
class Spinner : public Component {
public:
    float degreesPerSecond = 45;
    void Update() override {
        transform().localRotation =
            glm::angleAxis(glm::radians(degreesPerSecond * Time().deltaTime), Vec3(0, 1, 0)) * transform().localRotation;
    }
};
}  // namespace

void BuildDemoScene(World& world) {
    auto& cam = world.CreateObject("Main Camera");
    cam.transform.localPosition = {0, 6, -9};
    cam.transform.SetEulerAngles({30, 0, 0});
    cam.AddComponent<Camera>();

    auto& light = world.CreateObject("Sun");
    light.transform.SetEulerAngles({50, -30, 0});
    light.AddComponent<Light>();

    auto sky = MakeMaterial("Cosmos", Color(0, 0, 0, 1), ShaderKind::Sky);
    sky->SetColor("_SkyTop", Color(0.02f, 0.0f, 0.08f));
    sky->SetColor("_SkyHorizon", Color(0.2f, 0.05f, 0.35f));
    sky->SetColor("_SkyBottom", Color(0.0f, 0.0f, 0.02f));
    world.renderSettings().skybox = sky;
    world.renderSettings().UpdateAmbientFromSkybox();

    auto floor = MakeMaterial("Floor", Color(0.08f, 0.08f, 0.12f));
    auto& ground = world.CreateObject("Floor");
    ground.transform.localScale = {12, 1, 12};
    ground.AddComponent<MeshRenderer>().mesh = PrimitiveMesh::Plane;
    ground.GetComponent<MeshRenderer>()->sharedMaterial = floor;

    for (int i = 0; i < 5; ++i) {
        auto& cube = world.CreateObject("Cube " + std::to_string(i));
        cube.transform.localPosition = {-4.0f + 2.0f * static_cast<float>(i), 1, 0};
        auto& r = cube.AddComponent<MeshRenderer>();
        r.mesh = i % 2 ? PrimitiveMesh::Sphere : PrimitiveMesh::Cube;
        auto m = MakeMaterial("Neon", Color(0.1f, 0.1f, 0.1f));
        m->SetColor("_EmissionColor", Color::FromBytes(31 + 40 * i, 254 - 30 * i, 254));
        r.sharedMaterial = m;
        cube.AddComponent<Spinner>().degreesPerSecond = 30.0f + 15.0f * static_cast<float>(i);
    }

    auto& canvasGo = world.CreateObject("Canvas");
    canvasGo.AddComponent<Canvas>().referenceResolution = {1280, 720};
    auto& label = world.CreateObject("Title", &canvasGo.transform);
    auto& rt = label.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -30};
    rt.sizeDelta = {800, 80};
    auto& text = label.AddComponent<Text>();
    text.text = "THUMB <color=#1FFEFE>DUEL</color>";
    text.fontSize = 56;
}

}  // namespace td
