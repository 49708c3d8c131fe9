// The practice rooms' shared floor and heads-up display (see PracticeScene.h).
#include "scenes/PracticeScene.h"

#include "audio/SoundEffectAudioController.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/BattleSceneHud.h"
#include "scenes/SceneKit.h"

namespace td {

GameObject& BuildPracticeFloor(World& world, const PracticeFloorLook& look) {
    GameObject& root = world.CreateObject(look.root);
    // The floor sits slightly lower than the lines so that their surfaces don't coincide: for a
    // cube one unit high its top is at -0.13 + 0.1 = -0.03, while a line reaches down to -0.01.
    kit::AddBody(world, root, "Floor",
                 {.mesh = PrimitiveMesh::Cube, .material = kit::Lit(look.floorMaterial, {.base = look.floor}),
                  .position = {0, -0.13f, look.centerZ}, .scale = {7.5f, 0.2f, look.floorLength}, .ground = true});
    auto lane = kit::Glow(look.laneMaterial, look.lane, look.laneGlow);
    // The cast gives the names "Lane -2", "Lane 0" and "Lane 2". It drops fractions, so columns at
    // 0 and 0.5 would share a name.
    for (float x : kPracticeColumns)
        kit::AddBody(world, root, "Lane " + std::to_string(static_cast<int>(x)),
                     {.mesh = PrimitiveMesh::Cube, .material = lane, .position = {x, 0.0f, look.centerZ},
                      .scale = {0.04f, 0.02f, look.laneLength}, .ground = true});
    // Tagged as the battle's points: the player's steps go from one to the next.
    auto disc = kit::Glow(look.pointMaterial, kit::Dim(kit::kNeonCyan, 0.45f), 0.35f);
    // Counts on across both rows: the row at z -2.5 gets points 0 to 2 and the row at -3.5 gets 3
    // to 5, each from x -2 to 2.
    int index = 0;
    for (float z : kPracticePlayerRows)
        for (float x : kPracticeColumns) {
            GameObject& point = kit::AddBody(world, root, "P1 Point " + std::to_string(index++),
                                             {.mesh = PrimitiveMesh::Cylinder, .material = disc, .position = {x, 0.02f, z},
                                              .scale = {0.75f, 0.01f, 0.75f}, .ground = true});
            point.tag = "PlayerOneTargets";
        }
    return root;
}

void PracticeExit::Leave() {
    Time().timeScale = 1;
    // Without a sound controller the room is still left, just without the click.
    if (SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->Play_Primary_Button);
    Scenes().LoadScene(kPracticeExitScene);
}

void AddPracticeMenuButton(World& world, GameObject& parent, PracticeExit& exit) {
    Button& button = kit::AddButton(world, parent, "Menu Button", kit::Anchor{.at = {0, 1}, .size = {260, 110}, .offset = {160, -90}}, "MENU",
                                    {.back = {.color = Color(0.08f, 0.08f, 0.2f, 0.95f), .shape = ImageShape::Rounded, .cornerRadius = 30},
                                     .edge = kit::EdgeStyle{.color = kit::kNeonCyan, .outset = 4, .cornerRadius = 32, .thickness = 4},
                                     .caption = {.size = 46, .bold = true}});
    button.cancel = true;
    // The listener keeps a Ref and checks it at each press, so a press that finds no PracticeExit
    // does nothing.
    Ref<PracticeExit> self(&exit);
    button.onClick.AddListener([self] {
        if (PracticeExit* e = self.get()) e->Leave();
    });
}

// Builds the battle's displays whole, then links and hides parts by name. Each lookup is checked,
// so a player lacking movement or health just goes without that link.
GameObject& BuildPracticeHud(World& world, GameObject& player) {
    GameObject& hudCanvas = BuildBattleHuds(world, true);
    if (auto* hud = kit::FindComponent<UIController>(&hudCanvas.transform, "P1 HUD")) {
        if (auto* movement = player.GetComponent<PlayerMovement>()) movement->uiController = hud;
        if (auto* health = player.GetComponent<PlayerHealth>()) health->uIController = hud;
    }
    if (Transform* other = kit::FindPath(&hudCanvas.transform, "P2 HUD")) other->gameObject().SetActive(false);
    // These paths start at the canvas and must match the names the battle display uses. A path
    // that finds nothing is skipped silently, so a renamed part would stay visible here.
    for (const char* part : {"P1 HUD/Win 1 Slot", "P1 HUD/Win 2 Slot", "P1 HUD/Win Legend"})
        if (Transform* t = kit::FindPath(&hudCanvas.transform, part)) t->gameObject().SetActive(false);
    return hudCanvas;
}

}  // namespace td
