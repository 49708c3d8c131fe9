// The scene kit: what every scene builder writes scenes with. One include brings
// the shared constants (SceneKitConstants.h), placing and finding objects
// (SceneKitObjects.h), the UI helpers (SceneKitUi.h), the 3D looks, bodies and
// cameras (SceneKitLooks.h) and animator controllers (SceneKitAnimation.h), all
// in namespace td::kit.
#pragma once

#include "scenes/SceneKitAnimation.h"
#include "scenes/SceneKitConstants.h"
#include "scenes/SceneKitLooks.h"
#include "scenes/SceneKitObjects.h"
#include "scenes/SceneKitPrompt.h"
#include "scenes/SceneKitUi.h"
