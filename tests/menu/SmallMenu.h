// A small menu world built from every menu component, wired as a menu scene
// wires them: the main camera with both menu cameras and their manager, a turning
// sky, a prop that floats, grows and fades at the right-hand snap point with its
// marker and label, control points that drive the rules mesh, the hidden hotspot
// in front of the centre, and a dialogue of a few bubbles.
#pragma once

#include "tests/menu/MenuKit.h"

#include "menu/CameraAnimationPoints.h"
#include "menu/CameraManager.h"
#include "menu/CameraMovementInitial.h"
#include "menu/ControlPointController.h"
#include "menu/DialogueManager.h"
#include "menu/EasterEggHotspot.h"
#include "menu/FloatingEffect.h"
#include "menu/HotspotController.h"
#include "menu/ProximityTextDisplay.h"
#include "menu/SizeControlBasedOnDistance.h"
#include "menu/SkyboxRotator.h"
#include "menu/SwipeToMoveCamera.h"
#include "menu/TypewriterEffect.h"
#include "menu/VisibilityBasedOnDistance.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

namespace td::test {

// Build fills one world in a single pass and leaves pointers to the parts a test is likely to
// touch. The order follows the wiring: the camera comes first, since the prop, marker, label,
// control points and belly all refer to it, then the canvas that every UI piece hangs from. The
// rules mesh comes before the controller and the hidden hotspot that share its animator. The
// pointers are null until Build has run and refer to objects the world owns, so they are of use
// only while that world keeps them.
struct SmallMenu {
    Camera* lens = nullptr;
    SwipeToMoveCamera* regular = nullptr;
    CameraMovementInitial* firstVisit = nullptr;
    DialogueManager* dialogue = nullptr;
    Animator* rulesMesh = nullptr;
    GameObject* prop = nullptr;
    MaterialPtr sky;
    // One entry per bubble, in the order of the texts given to Build, so index i here matches
    // dialogue->dialogueBubbles[i]. Build appends without clearing, so call it once per SmallMenu.
    std::vector<TypewriterEffect*> typewriters;

    // The camera's start, both cameras' offset and the prop, snap point, control points and belly
    // are all placed from this point. Moving it moves them together and keeps their distances.
    static constexpr Vec3 kCentre{0, 2, 0};

    void Build(World& w, const std::vector<std::string>& bubbles) {
        sky = MakeMaterial("Sky", Color::White(), ShaderKind::Sky);
        w.renderSettings().skybox = sky;
        w.CreateObject("Sky").AddComponent<SkyboxRotator>();

        GameObject& camera = w.CreateObject("Main Camera");
        camera.transform.SetPosition(kCentre);
        lens = &camera.AddComponent<Camera>();
        auto& manager = camera.AddComponent<CameraManager>();
        regular = &camera.AddComponent<SwipeToMoveCamera>();
        firstVisit = &camera.AddComponent<CameraMovementInitial>();
        manager.swipeToMoveCamera = regular;
        manager.swipeToMoveCameraInitial = firstVisit;
        // The casts give the braced list a single element type, without which the loop would not
        // compile. Both cameras get the same views, so a reading does not depend on which of them
        // is driving.
        for (MenuCamera* cam : {static_cast<MenuCamera*>(regular), static_cast<MenuCamera*>(firstVisit)}) {
            cam->worldSpaceOffset = kCentre;
            cam->centerZoom = 50;
            cam->rightZoom = cam->leftZoom = 45;
            cam->topZoom = cam->bottomZoom = 40;
            // The side views mirror each other: 15 degrees about y to the right, 15 the other way
            // to the left.
            cam->rightRotation = {0, 15, 0};
            cam->leftRotation = {0, -15, 0};
        }
        // The centre the hidden hotspot measures against while the regular camera sleeps.
        regular->centerPoint = kCentre;

        // The radius is read from the camera component, so this must follow its creation. The prop
        // stands 8 units along z from the right snap point: a camera there is exactly 8 away, one
        // at the centre farther.
        Vec3 right = kCentre + Vec3(regular->horizontalRadius, 0, 8);
        prop = &w.CreateObject("Prop");
        prop->transform.SetPosition(right);
        auto& mesh = prop->AddComponent<MeshRenderer>();
        mesh.sharedMaterial = MakeMaterial("Prop", Color(0.9f, 0.5f, 0.2f));
        auto& floating = prop->AddComponent<FloatingEffect>();
        auto& size = prop->AddComponent<SizeControlBasedOnDistance>();
        size.mainCamera = lens;
        // The prop is its own sizing target, so floating, sizing and fading all work on this one
        // object.
        size.targetObject = prop;
        size.floatingEffect = &floating;
        auto& fade = prop->AddComponent<VisibilityBasedOnDistance>();
        fade.mainCamera = lens;
        fade.objectRenderer = &mesh;

        GameObject& canvas = MenuKit::AddCanvas(w);
        GameObject& snap = w.CreateObject("Right Snap Point");
        snap.transform.SetPosition(kCentre + Vec3(regular->horizontalRadius, 0, 0));
        GameObject& marker = MenuKit::AddUi(w, "Marker", canvas, {80, 80});
        marker.AddComponent<CanvasGroup>();
        auto& hotspot = marker.AddComponent<HotspotController>();
        hotspot.cameraTransform = &camera;
        hotspot.snappingPoint = &snap;
        GameObject& label = w.CreateObject("Battle Label");
        // Same position as the prop, so the camera's distance to the label equals its distance to
        // the prop.
        label.transform.SetPosition(right);
        label.AddComponent<CanvasGroup>();
        label.AddComponent<ProximityTextDisplay>().player = &camera;

        rulesMesh = &w.CreateObject("RulesAnimationsMesh").AddComponent<Animator>();
        GameObject& points = w.CreateObject("Control Points");
        auto& controller = points.AddComponent<ControlPointController>();
        // The controller is given the mesh's object, while the hidden hotspot below gets the
        // animator on that same object.
        controller.animatedObject = &rulesMesh->gameObject();
        using D = CameraAnimationPoints::PointDirection;
        struct Spot { D direction; Vec3 offset; };
        // With the centre at height 2, the points land at y 7 and y -3 for up and down, and at x
        // -7 and x 7 for left and right.
        for (const Spot& s : {Spot{D::Up, {0, 5, 0}}, Spot{D::Down, {0, -5, 0}}, Spot{D::Left, {-7, 0, 0}}, Spot{D::Right, {7, 0, 0}}}) {
            // Being a child of the controller's object is the only link Build makes between a
            // point and the controller.
            GameObject& go = w.CreateObject("Control Point", &points.transform);
            go.transform.SetPosition(kCentre + s.offset);
            auto& p = go.AddComponent<CameraAnimationPoints>();
            p.direction = s.direction;
            p.mainCamera = lens;
        }

        GameObject& belly = w.CreateObject("Belly");
        // Straight ahead of the centre along z: with a radius of 1, the near side of the sphere is
        // at z 9.
        belly.transform.SetPosition(kCentre + Vec3(0, 0, 10));
        belly.AddComponent<SphereCollider>().radius = 1;
        auto& egg = belly.AddComponent<EasterEggHotspot>();
        egg.mainCamera = lens;
        egg.targetAnimator = rulesMesh;

        dialogue = &w.CreateObject("Dialogue").AddComponent<DialogueManager>();
        dialogue->flickeringLight = &MenuKit::AddUi(w, "Light", canvas, {200, 200}).AddComponent<CanvasGroup>();
        dialogue->ImageBouncer = &MenuKit::AddUi(w, "Hint", canvas, {80, 80}).AddComponent<CanvasGroup>();
        dialogue->additionalObject = &w.CreateObject("Rules Board");
        dialogue->button = &MenuKit::AddUi(w, "Play Button", canvas, {300, 120});
        // An empty list is allowed and gives a dialogue without bubbles.
        for (const std::string& text : bubbles) {
            GameObject& bubble = MenuKit::AddUi(w, "Bubble", canvas, {900, 300});
            auto& words = MenuKit::AddUi(w, "Text", bubble, {860, 260}).AddComponent<Text>();
            words.text = text;
            // The typewriter sits on the bubble and not on the text, so it is switched on and off
            // with the bubble.
            auto& typewriter = bubble.AddComponent<TypewriterEffect>();
            typewriter.textMeshProComponent = &words;
            typewriters.push_back(&typewriter);
            // Hidden only once its label and typewriter are wired, so no bubble shows until
            // something activates it.
            bubble.SetActive(false);
            dialogue->dialogueBubbles.push_back(&bubble);
        }
    }
};

}  // namespace td::test
