// The match flow's cameras and celebration set in a battle scene: the three
// tour cameras of the ready-up countdown (each with its "Cam<i>" sweep), the
// free camera rig with its idle drift, the two win cameras, the dance spots, and
// the dance model with one dance per war dance name. Every camera here draws
// over the whole screen above the two battle cameras.
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "scenes/SceneKitAnimation.h"

#include <array>

namespace td {

struct MatchStaging {
    // "Tour Camera 1" to "3", swept by the triggers "Cam0" to "Cam2".
    std::array<Ref<GameObject>, 3> tourCams;
    Ref<GameObject> freeCamRig;
    Ref<Camera> freeCam;
    Ref<Animator> freeCamAnimator;
    Ref<Camera> winCameraP1, winCameraP2;
    Ref<GameObject> danceSpotP1, danceSpotP2;
    Ref<GameObject> danceModel;
    Ref<Animator> danceAnimator;
    MaterialPtr danceMaterial;
};

MatchStaging BuildMatchStaging(World& world);

// The dance model's controller: "Idle", then one looping state per war dance,
// entered by the trigger of the same name.
kit::ControllerPtr DanceController();

}  // namespace td
