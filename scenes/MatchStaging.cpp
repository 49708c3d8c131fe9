#include "scenes/MatchStaging.h"

#include "match/FreeCamController.h"
#include "match/LoadOutManager.h"
#include "scenes/SceneKit.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace td {

using kit::kTau;

namespace {

// Above the two battle cameras (depth 0 and 1): these draw over the whole screen.
constexpr int kFreeCamDepth = 4;
constexpr int kTourDepth = 5;
constexpr int kWinDepth = 6;

// Where the dancer stands for each winner: on that player's side, mid-field.
constexpr Vec3 kDanceSpotP1{0, 0, -3};
constexpr Vec3 kDanceSpotP2{0, 0, 3};

// The tour cameras look at the arena's middle, a little above the floor.
constexpr Vec3 kTourFocus{0, 0.8f, 0};

// A tour camera's sweep: one second along a path, always looking at the arena's
// middle; "Cam<i>" starts it.
using Path = Vec3 (*)(float t);
kit::ControllerPtr TourSweep(int index, Path path) {
    auto pose = [path](float t) {
        return [path, t](GameObject& cam, float, float n) {
            float u = t < 0 ? n : t;
            Vec3 p = path(u);
            cam.transform.SetPosition(p);
            cam.transform.SetEulerAngles(kit::LookAt(p, kTourFocus));
        };
    };
    return kit::MakeController("Ready",
                               {
                                   {.name = "Ready", .length = 1, .loop = true, .pose = pose(0)},
                                   {.name = "Sweep", .length = 1.0f, .next = "Rest", .pose = pose(-1)},
                                   {.name = "Rest", .length = 1, .loop = true, .pose = pose(1)},
                               },
                               {{.to = "Sweep", .trigger = "Cam" + std::to_string(index)}});
}

Vec3 TourPathOne(float t) {
    // High behind the first player, swinging round toward their left.
    float a = glm::radians(-160.0f + 50.0f * t);
    return {9.5f * std::sin(a), 5.5f - 1.0f * t, 9.5f * std::cos(a)};
}
Vec3 TourPathTwo(float t) {
    // Low along the side of the arena.
    return {6.5f, 1.4f + 0.3f * t, -4.5f + 9.0f * t};
}
Vec3 TourPathThree(float t) {
    // High behind the second player, settling over the arena.
    float a = glm::radians(30.0f - 60.0f * t);
    return {9.0f * std::sin(a), 4.5f + 2.0f * t, 9.0f * std::cos(a)};
}

// The rig's idle drift: a slow turn and a gentle bob of its camera. The turn is
// added frame by frame, so turns made by a drag stay.
kit::ControllerPtr RigDrift() {
    auto last = std::make_shared<float>(0.0f);
    auto drift = [last](GameObject& rig, float seconds, float n) {
        float step = seconds - *last;
        *last = seconds;
        if (step > 0 && step < 0.5f) rig.transform.RotateAroundWorldUp(4.0f * step);
        if (Transform* cam = rig.transform.Find("Free Cam")) cam->localPosition.y = 6.2f + 0.35f * std::sin(kTau * n);
    };
    return kit::MakeController("Drift", {{.name = "Drift", .length = 8, .loop = true, .pose = drift}});
}

// Dance model ----------------------------------------------------------------------------

struct Limbs {
    Transform* hips = nullptr;
    Transform* head = nullptr;
    Transform* shoulderL = nullptr;
    Transform* shoulderR = nullptr;
    Transform* legL = nullptr;
    Transform* legR = nullptr;
    bool ok() const { return hips && head && shoulderL && shoulderR && legL && legR; }
};

Limbs LimbsOf(GameObject& dancer) {
    Transform* root = &dancer.transform;
    return {.hips = kit::FindPath(root, "Hips"),
            .head = kit::FindPath(root, "Hips/Head"),
            .shoulderL = kit::FindPath(root, "Hips/Shoulder L"),
            .shoulderR = kit::FindPath(root, "Hips/Shoulder R"),
            .legL = kit::FindPath(root, "Leg L"),
            .legR = kit::FindPath(root, "Leg R")};
}

// Degrees about x (forward swing), y (twist) and z (sideways raise).
void Turn(Transform* t, float x, float y, float z) {
    if (t) t->localRotation = EulerToQuat({x, y, z});
}

using DancePose = void (*)(const Limbs& l, float n);

void IdlePose(const Limbs& l, float n) {
    float breathe = std::sin(kTau * n);
    l.hips->localPosition.y = 0.92f + 0.015f * breathe;
    Turn(l.hips, 0, 0, 0);
    Turn(l.head, 0, 8 * breathe, 0);
    Turn(l.shoulderL, 0, 0, -8);
    Turn(l.shoulderR, 0, 0, 8);
    Turn(l.legL, 0, 0, 0);
    Turn(l.legR, 0, 0, 0);
}

void ThumbPump(const Limbs& l, float n) {
    // Fists pumped at the sky, one after the other, with a bounce.
    float s = std::sin(kTau * n);
    l.hips->localPosition.y = 0.92f + 0.08f * std::fabs(s);
    Turn(l.hips, 0, 10 * s, 0);
    Turn(l.head, -10, 0, 0);
    Turn(l.shoulderL, 0, 0, -150 - 25 * std::max(0.0f, s));
    Turn(l.shoulderR, 0, 0, 150 + 25 * std::max(0.0f, -s));
    Turn(l.legL, 8 * s, 0, 0);
    Turn(l.legR, -8 * s, 0, 0);
}

void Robot(const Limbs& l, float n) {
    // Stiff moves in four snapped steps.
    int step = static_cast<int>(n * 4) % 4;
    const float arm[4][2] = {{-90, 0}, {-90, -90}, {0, -90}, {-45, -45}};
    l.hips->localPosition.y = 0.92f;
    Turn(l.hips, 0, step % 2 ? 15.0f : -15.0f, 0);
    Turn(l.head, 0, step < 2 ? 30.0f : -30.0f, 0);
    Turn(l.shoulderL, arm[step][0], 0, -10);
    Turn(l.shoulderR, arm[step][1], 0, 10);
    Turn(l.legL, 0, 0, 0);
    Turn(l.legR, 0, 0, 0);
}

void SpinCycle(const Limbs& l, float n) {
    // Arms out, spinning on the spot.
    l.hips->localPosition.y = 0.95f + 0.05f * std::sin(2 * kTau * n);
    Turn(l.hips, 0, 360 * n, 0);
    Turn(l.head, 0, 0, 10 * std::sin(kTau * n));
    Turn(l.shoulderL, 0, 0, -90);
    Turn(l.shoulderR, 0, 0, 90);
    Turn(l.legL, 0, 360 * n, -6);
    Turn(l.legR, 0, 360 * n, 6);
}

void Floss(const Limbs& l, float n) {
    // Arms swing across the body one way while the hips go the other.
    float s = std::sin(kTau * n * 2);
    l.hips->localPosition.x = -0.08f * s;
    l.hips->localPosition.y = 0.92f;
    Turn(l.hips, 0, 0, 6 * s);
    Turn(l.head, 0, 0, -6 * s);
    float front = s > 0 ? -25.0f : 25.0f;
    Turn(l.shoulderL, front, 0, -20 + 35 * s);
    Turn(l.shoulderR, -front, 0, 20 + 35 * s);
    Turn(l.legL, 0, 0, 0);
    Turn(l.legR, 0, 0, 0);
}

void Moonwalk(const Limbs& l, float n) {
    // One foot slides back while the other heel lifts; the body leans into it.
    float s = std::sin(kTau * n);
    l.hips->localPosition.y = 0.9f + 0.03f * std::fabs(s);
    Turn(l.hips, 8, 0, 0);
    Turn(l.head, -6, 0, 0);
    Turn(l.shoulderL, 20 * s, 0, -12);
    Turn(l.shoulderR, -20 * s, 0, 12);
    Turn(l.legL, -25 * std::max(0.0f, s), 0, 0);
    Turn(l.legR, -25 * std::max(0.0f, -s), 0, 0);
}

void Haka(const Limbs& l, float n) {
    // Wide, low stance; fists slapped to the chest and thrown forward; stamping.
    float s = std::sin(kTau * n * 2);
    l.hips->localPosition.y = 0.8f + 0.04f * s;
    Turn(l.hips, 10, 0, 0);
    Turn(l.head, -15, 0, 0);
    Turn(l.shoulderL, -60 - 40 * s, 0, -40);
    Turn(l.shoulderR, -60 + 40 * s, 0, 40);
    Turn(l.legL, 0, 0, -22 - 5 * std::max(0.0f, s));
    Turn(l.legR, 0, 0, 22 + 5 * std::max(0.0f, -s));
}

// One dance per war dance name, in the order of the names (repeating).
struct Dance {
    DancePose pose;
    float length;  // seconds of one loop
};
constexpr Dance kDances[] = {
    {.pose = ThumbPump, .length = 0.8f}, {.pose = Robot, .length = 1.6f},    {.pose = SpinCycle, .length = 1.2f},
    {.pose = Floss, .length = 0.9f},     {.pose = Moonwalk, .length = 1.0f}, {.pose = Haka, .length = 1.0f},
};

kit::State DanceState(std::string name, float length, DancePose pose) {
    return {.name = std::move(name), .length = length, .loop = true, .pose = [pose](GameObject& dancer, float, float n) {
                Limbs l = LimbsOf(dancer);
                if (l.ok()) pose(l, n);
            }};
}

GameObject& BuildDancer(World& world, const MaterialPtr& skin) {
    auto visor = kit::Glow("Dancer Visor", Color(1, 1, 1));
    auto part = [&](GameObject& joint, const char* name, PrimitiveMesh mesh, const MaterialPtr& material, Vec3 position, Vec3 scale) {
        kit::AddBody(world, joint, name, {.mesh = mesh, .material = material, .position = position, .scale = scale});
    };
    GameObject& dancer = world.CreateObject("Dance Model");
    GameObject& hips = kit::AddObject(world, "Hips", &dancer.transform, {.position = {0, 0.92f, 0}});
    part(hips, "Torso", PrimitiveMesh::Capsule, skin, {0, 0.32f, 0}, {0.56f, 0.36f, 0.42f});
    GameObject& head = kit::AddObject(world, "Head", &hips.transform, {.position = {0, 0.9f, 0}});
    part(head, "Skull", PrimitiveMesh::Sphere, skin, Vec3(0), Vec3(0.46f));
    part(head, "Visor", PrimitiveMesh::Cube, visor, {0, 0.03f, 0.2f}, {0.32f, 0.09f, 0.08f});
    for (int side = -1; side <= 1; side += 2) {
        GameObject& shoulder = kit::AddObject(world, side < 0 ? "Shoulder L" : "Shoulder R", &hips.transform,
                                              {.position = {0.36f * static_cast<float>(side), 0.6f, 0}});
        part(shoulder, "Arm", PrimitiveMesh::Capsule, skin, {0, -0.3f, 0}, {0.15f, 0.3f, 0.15f});
        part(shoulder, "Fist", PrimitiveMesh::Sphere, visor, {0, -0.62f, 0}, Vec3(0.17f));
        GameObject& leg = kit::AddObject(world, side < 0 ? "Leg L" : "Leg R", &dancer.transform,
                                         {.position = {0.15f * static_cast<float>(side), 0.9f, 0}});
        part(leg, "Thigh", PrimitiveMesh::Capsule, skin, {0, -0.44f, 0}, {0.2f, 0.42f, 0.2f});
        part(leg, "Foot", PrimitiveMesh::Cube, skin, {0, -0.87f, 0.07f}, {0.2f, 0.08f, 0.3f});
    }
    return dancer;
}

}  // namespace

kit::ControllerPtr DanceController() {
    static const kit::ControllerPtr shared = [] {
        std::vector<kit::State> states = {DanceState("Idle", 2, IdlePose)};
        std::vector<kit::Transition> transitions;
        auto names = LoadOutManager::WarDanceNames();
        for (size_t i = 0; i < names.size(); ++i) {
            std::string name(names[i]);
            const Dance& dance = kDances[i % std::size(kDances)];
            states.push_back(DanceState(name, dance.length, dance.pose));
            transitions.push_back({.to = name, .trigger = name});
        }
        return kit::MakeController("Idle", std::move(states), std::move(transitions));
    }();
    return shared;
}

MatchStaging BuildMatchStaging(World& world) {
    MatchStaging out;
    GameObject& tours = world.CreateObject("Tour Cameras");
    struct Tour {
        const char* name;
        Path path;
    };
    constexpr Tour kTours[] = {
        {.name = "Tour Camera 1", .path = TourPathOne},
        {.name = "Tour Camera 2", .path = TourPathTwo},
        {.name = "Tour Camera 3", .path = TourPathThree},
    };
    for (int i = 0; i < 3; ++i) {
        Vec3 start = kTours[i].path(0);
        Camera& cam = kit::AddCamera(world, kTours[i].name, &tours.transform,
                                     {.position = start, .euler = kit::LookAt(start, kTourFocus), .fieldOfView = 50, .depth = kTourDepth});
        kit::AddAnimator(cam.gameObject(), TourSweep(i, kTours[i].path));
        cam.gameObject().SetActive(false);
        out.tourCams[static_cast<size_t>(i)] = &cam.gameObject();
    }

    GameObject& rig = world.CreateObject("Free Cam Rig");
    Camera& freeCam = kit::AddCamera(world, "Free Cam", &rig.transform,
                                     {.position = {0, 6.2f, -8.6f}, .euler = {34, 0, 0}, .fieldOfView = 55, .depth = kFreeCamDepth});
    // The drift goes on through the knock-out's slow motion and a pause alike.
    Animator& drift = kit::AddAnimator(rig, RigDrift(), true);
    out.freeCamRig = &rig;
    out.freeCam = &freeCam;
    out.freeCamAnimator = &drift;

    out.danceSpotP1 = &kit::AddObject(world, "P1 Dance Spot", nullptr, {.position = kDanceSpotP1});
    out.danceSpotP2 = &kit::AddObject(world, "P2 Dance Spot", nullptr, {.position = kDanceSpotP2});

    // Win cameras face the dancer; the second player's is turned to read from the top edge.
    // The dancer fills the lower two thirds of the view; the header goes above its head.
    const Vec3 focus{0, 1.45f, 0};
    Vec3 eyeP1 = kDanceSpotP1 + Vec3(0.9f, 2.1f, 6.2f);
    Camera& winP1 = kit::AddCamera(world, "P1 Win Camera", nullptr,
                                   {.position = eyeP1, .euler = kit::LookAt(eyeP1, kDanceSpotP1 + focus), .fieldOfView = 42, .depth = kWinDepth});
    Vec3 eyeP2 = kDanceSpotP2 + Vec3(-0.9f, 2.1f, -6.2f);
    Vec3 turnP2 = kit::LookAt(eyeP2, kDanceSpotP2 + focus);
    turnP2.z = 180;
    Camera& winP2 = kit::AddCamera(world, "P2 Win Camera", nullptr, {.position = eyeP2, .euler = turnP2, .fieldOfView = 42, .depth = kWinDepth});
    winP1.gameObject().SetActive(false);
    winP2.gameObject().SetActive(false);
    out.winCameraP1 = &winP1;
    out.winCameraP2 = &winP2;

    // One material for the whole dancer: the winner's colour glows on every part.
    out.danceMaterial = kit::Lit("Dancer", {.base = Color(0.2f, 0.2f, 0.26f), .glow = kit::kNeonCyan, .dissolve = 0});
    GameObject& dancer = BuildDancer(world, out.danceMaterial);
    dancer.transform.localPosition = kDanceSpotP1;
    Animator& animator = kit::AddAnimator(dancer, DanceController());
    dancer.SetActive(false);
    out.danceModel = &dancer;
    out.danceAnimator = &animator;
    return out;
}

}  // namespace td
