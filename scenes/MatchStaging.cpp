#include "scenes/MatchStaging.h"

#include "match/FreeCamController.h"
#include "match/LoadOutManager.h"
#include "scenes/BattleTemplates.h"

#include <cmath>
#include <memory>
#include <string>

namespace td {

using battle_look::AddMesh;
using battle_look::Glow;

namespace {

constexpr float kTau = 6.2831853f;
// Above the two battle cameras (depth 0 and 1): these draw over the whole screen.
constexpr int kFreeCamDepth = 4;
constexpr int kTourDepth = 5;
constexpr int kWinDepth = 6;

// Where the dancer stands for each winner: on that player's side, mid-field.
constexpr Vec3 kDanceSpotP1{0, 0, -3};
constexpr Vec3 kDanceSpotP2{0, 0, 3};

// Euler angles (degrees) that look from `from` toward `to`.
Vec3 LookAt(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    float pitch = glm::degrees(std::atan2(-d.y, horizontal));
    return {pitch, yaw, 0};
}

Camera& MakeCamera(World& world, const char* name, Transform* parent, Vec3 position, Vec3 euler, int depth, float fov) {
    GameObject& go = world.CreateObject(name, parent);
    go.transform.localPosition = position;
    go.transform.SetLocalEulerAngles(euler);
    auto& cam = go.AddComponent<Camera>();
    cam.viewport = {0, 0, 1, 1};
    cam.depth = depth;
    cam.fieldOfView = fov;
    return cam;
}

// A tour camera's sweep: one second along a path, always looking at the arena's
// middle; "Cam<i>" starts it.
using Path = Vec3 (*)(float t);
std::shared_ptr<const AnimatorController> TourSweep(int index, Path path) {
    const Vec3 focus{0, 0.8f, 0};
    auto pose = [path, focus](float t) {
        return [path, focus, t](GameObject& cam, float, float n) {
            float u = t < 0 ? n : t;
            Vec3 p = path(u);
            cam.transform.SetPosition(p);
            cam.transform.SetEulerAngles(LookAt(p, focus));
        };
    };
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Ready";
    c->states = {{"Ready", 1, true, "", pose(0)}, {"Sweep", 1.0f, false, "Rest", pose(-1)}, {"Rest", 1, true, "", pose(1)}};
    c->transitions = {{"", "Sweep", "Cam" + std::to_string(index), "", true}};
    return c;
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
std::shared_ptr<const AnimatorController> RigDrift() {
    auto last = std::make_shared<float>(0.0f);
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Drift";
    c->states = {{"Drift", 8, true, "", [last](GameObject& rig, float seconds, float n) {
                      float step = seconds - *last;
                      *last = seconds;
                      if (step > 0 && step < 0.5f) rig.transform.RotateAroundWorldUp(4.0f * step);
                      if (Transform* cam = rig.transform.Find("Free Cam"))
                          cam->localPosition.y = 6.2f + 0.35f * std::sin(kTau * n);
                  }}};
    return c;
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
    Limbs l;
    l.hips = dancer.transform.Find("Hips");
    l.legL = dancer.transform.Find("Leg L");
    l.legR = dancer.transform.Find("Leg R");
    if (l.hips) {
        l.head = l.hips->Find("Head");
        l.shoulderL = l.hips->Find("Shoulder L");
        l.shoulderR = l.hips->Find("Shoulder R");
    }
    return l;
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

AnimatorState DanceState(std::string name, float length, DancePose pose) {
    return {std::move(name), length, true, "", [pose](GameObject& dancer, float, float n) {
                Limbs l = LimbsOf(dancer);
                if (l.ok()) pose(l, n);
            }};
}

GameObject& BuildDancer(World& world, const MaterialPtr& skin) {
    auto visor = Glow("Dancer Visor", Color(1, 1, 1));
    GameObject& dancer = world.CreateObject("Dance Model");
    GameObject& hips = world.CreateObject("Hips", &dancer.transform);
    hips.transform.localPosition = {0, 0.92f, 0};
    AddMesh(world, hips, "Torso", PrimitiveMesh::Capsule, skin, {0, 0.32f, 0}, {0.56f, 0.36f, 0.42f});
    GameObject& head = world.CreateObject("Head", &hips.transform);
    head.transform.localPosition = {0, 0.9f, 0};
    AddMesh(world, head, "Skull", PrimitiveMesh::Sphere, skin, Vec3(0), Vec3(0.46f));
    AddMesh(world, head, "Visor", PrimitiveMesh::Cube, visor, {0, 0.03f, 0.2f}, {0.32f, 0.09f, 0.08f});
    for (int side = -1; side <= 1; side += 2) {
        GameObject& shoulder = world.CreateObject(side < 0 ? "Shoulder L" : "Shoulder R", &hips.transform);
        shoulder.transform.localPosition = {0.36f * static_cast<float>(side), 0.6f, 0};
        AddMesh(world, shoulder, "Arm", PrimitiveMesh::Capsule, skin, {0, -0.3f, 0}, {0.15f, 0.3f, 0.15f});
        AddMesh(world, shoulder, "Fist", PrimitiveMesh::Sphere, visor, {0, -0.62f, 0}, Vec3(0.17f));
        GameObject& leg = world.CreateObject(side < 0 ? "Leg L" : "Leg R", &dancer.transform);
        leg.transform.localPosition = {0.15f * static_cast<float>(side), 0.9f, 0};
        AddMesh(world, leg, "Thigh", PrimitiveMesh::Capsule, skin, {0, -0.44f, 0}, {0.2f, 0.42f, 0.2f});
        AddMesh(world, leg, "Foot", PrimitiveMesh::Cube, skin, {0, -0.87f, 0.07f}, {0.2f, 0.08f, 0.3f});
    }
    return dancer;
}

}  // namespace

std::shared_ptr<const AnimatorController> DanceController() {
    static const std::shared_ptr<const AnimatorController> shared = [] {
        const DancePose poses[] = {ThumbPump, Robot, SpinCycle, Floss, Moonwalk, Haka};
        const float lengths[] = {0.8f, 1.6f, 1.2f, 0.9f, 1.0f, 1.0f};
        auto c = std::make_shared<AnimatorController>();
        c->entry = "Idle";
        c->states.push_back(DanceState("Idle", 2, IdlePose));
        auto names = LoadOutManager::WarDanceNames();
        for (size_t i = 0; i < names.size(); ++i) {
            std::string name(names[i]);
            c->states.push_back(DanceState(name, lengths[i % 6], poses[i % 6]));
            c->transitions.push_back({"", name, name, "", true});
        }
        return c;
    }();
    return shared;
}

MatchStaging BuildMatchStaging(World& world) {
    MatchStaging out;
    GameObject& tours = world.CreateObject("Tour Cameras");
    Path paths[3] = {TourPathOne, TourPathTwo, TourPathThree};
    const char* names[3] = {"Tour Camera 1", "Tour Camera 2", "Tour Camera 3"};
    Ref<GameObject>* slots[3] = {&out.tourCam1, &out.tourCam2, &out.tourCam3};
    for (int i = 0; i < 3; ++i) {
        Vec3 start = paths[i](0);
        Camera& cam = MakeCamera(world, names[i], &tours.transform, start, LookAt(start, {0, 0.8f, 0}), kTourDepth, 50);
        cam.gameObject().AddComponent<Animator>().controller = TourSweep(i, paths[i]);
        cam.gameObject().SetActive(false);
        *slots[i] = &cam.gameObject();
    }

    GameObject& rig = world.CreateObject("Free Cam Rig");
    Camera& freeCam = MakeCamera(world, "Free Cam", &rig.transform, {0, 6.2f, -8.6f}, {34, 0, 0}, kFreeCamDepth, 55);
    auto& drift = rig.AddComponent<Animator>();
    drift.controller = RigDrift();
    // The drift goes on through the knock-out's slow motion and a pause alike.
    drift.unscaledTime = true;
    out.freeCamRig = &rig;
    out.freeCam = &freeCam;
    out.freeCamAnimator = &drift;

    GameObject& spotP1 = world.CreateObject("P1 Dance Spot");
    spotP1.transform.localPosition = kDanceSpotP1;
    GameObject& spotP2 = world.CreateObject("P2 Dance Spot");
    spotP2.transform.localPosition = kDanceSpotP2;
    out.danceSpotP1 = &spotP1;
    out.danceSpotP2 = &spotP2;

    // Win cameras face the dancer; the second player's is turned to read from the top edge.
    // The dancer fills the lower two thirds of the view; the header goes above its head.
    const Vec3 focus{0, 1.45f, 0};
    Vec3 eyeP1 = kDanceSpotP1 + Vec3(0.9f, 2.1f, 6.2f);
    Camera& winP1 = MakeCamera(world, "P1 Win Camera", nullptr, eyeP1, LookAt(eyeP1, kDanceSpotP1 + focus), kWinDepth, 42);
    Vec3 eyeP2 = kDanceSpotP2 + Vec3(-0.9f, 2.1f, -6.2f);
    Vec3 turnP2 = LookAt(eyeP2, kDanceSpotP2 + focus);
    turnP2.z = 180;
    Camera& winP2 = MakeCamera(world, "P2 Win Camera", nullptr, eyeP2, turnP2, kWinDepth, 42);
    winP1.gameObject().SetActive(false);
    winP2.gameObject().SetActive(false);
    out.winCameraP1 = &winP1;
    out.winCameraP2 = &winP2;

    // One material for the whole dancer: the winner's colour glows on every part.
    out.danceMaterial = MakeMaterial("Dancer", Color(0.2f, 0.2f, 0.26f));
    out.danceMaterial->SetColor("_EmissionColor", Color(0.12f, 0.99f, 0.99f));
    out.danceMaterial->SetFloat("_progress", 0);
    GameObject& dancer = BuildDancer(world, out.danceMaterial);
    dancer.transform.localPosition = kDanceSpotP1;
    auto& animator = dancer.AddComponent<Animator>();
    animator.controller = DanceController();
    dancer.SetActive(false);
    out.danceModel = &dancer;
    out.danceAnimator = &animator;
    return out;
}

}  // namespace td
