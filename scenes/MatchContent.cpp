// Wires the match flow into a battle scene: finds what the arena builder made
// (the players, the HUDs, the battle camera, the round announcer; names in
// scenes/BattleScene.cpp), builds the floors, backdrops, boxes, cameras, dancer
// and panels, and sets the fields of the match components on one object,
// "Game Controller".
#include "scenes/MatchContent.h"

#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "match/ApplicationFocus.h"
#include "match/FreeCamController.h"
#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/MatchRecord.h"
#include "match/ReadyUpController.h"
#include "match/ShakeDetection.h"
#include "match/WinnerController.h"
#include "audio/DialogAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/ArenaThemes.h"
#include "scenes/MatchArena.h"
#include "scenes/MatchPanels.h"
#include "scenes/MatchStaging.h"
#include "scenes/ProgressionContent.h"

namespace td {

namespace {

// Degrees the free camera turns per pixel of drag: a drag across a phone's width
// turns it about three quarters of the way round.
constexpr float kFreeCamTurnPerPixel = 0.25f;

UIController* HudOf(World& world, int playerNumber) {
    for (UIController* ui : world.FindObjectsOfType<UIController>(true))
        if (ui->playerNumber == playerNumber && !ui->isTraining) return ui;
    return nullptr;
}

}  // namespace

void AddPersistentMatchObjects(World& world) {
    world.CreateObject("LoadOutManager").AddComponent<LoadOutManager>();
    world.CreateObject("MatchRecord").AddComponent<MatchRecord>();
}

void AddMatchContent(World& world, bool againstComputer) {
    GameObject* playerOne = world.Find("PlayerOne");
    GameObject* playerTwo = world.Find("PlayerTwo");
    GameObject* mainCameraObject = world.Find("Main Camera");
    Camera* mainCamera = mainCameraObject ? mainCameraObject->GetComponent<Camera>() : nullptr;
    if (!playerOne || !playerTwo || !mainCamera) {
        world.log().Error("Match content needs \"PlayerOne\", \"PlayerTwo\" and \"Main Camera\" in the scene; the match flow is left out.");
        return;
    }
    UIController* hudP1 = HudOf(world, 1);
    UIController* hudP2 = HudOf(world, 2);
    DialogAudioController* announcer = world.FindObjectOfType<DialogAudioController>();
    if (!announcer) announcer = &world.CreateObject("Dialog Audio").AddComponent<DialogAudioController>();

    MatchArena arena = BuildMatchArena(world);
    MatchStaging staging = BuildMatchStaging(world);
    MatchPanels panels = BuildMatchPanels(world, againstComputer, hudP1 ? &hudP1->gameObject() : nullptr,
                                          hudP2 ? &hudP2->gameObject() : nullptr);

    GameObject& host = world.CreateObject("Game Controller");
    auto& gc = host.AddComponent<GameController>();
    auto& wc = host.AddComponent<WinnerController>();

    // Match controller.
    gc.topDownCamera = mainCameraObject;
    gc.menuPanel = panels.menuPanel;
    // Each theme's floor and backdrop into the controller's slot for it.
    std::span<const ArenaTheme> themes = ArenaThemes();
    for (size_t i = 0; i < themes.size(); ++i) {
        gc.*themes[i].floorSlot = arena.floors[i];
        gc.*themes[i].backdropSlot = arena.backdrops[i];
    }
    gc.timer1 = panels.clockP1;
    gc.timer2 = panels.clockP2;
    gc.isTraining = false;
    gc.playerHealthP1 = playerOne->GetComponent<PlayerHealth>();
    gc.playerHealthP2 = playerTwo->GetComponent<PlayerHealth>();
    gc.p1UiController = hudP1;
    gc.p2UiController = hudP2;
    gc.backrows = arena.rowOne;
    gc.backrowsSecond = arena.rowTwo;
    gc.backrowsThird = arena.rowThree;
    gc.boxPrefab = arena.box;
    // Up to two rows of boxes are placed in one scene: no list growth later.
    gc.boxes.reserve(arena.rowOne.size() + arena.rowTwo.size() + arena.rowThree.size());
    if (hudP1) gc.player1Panel = &hudP1->gameObject();
    if (hudP2) gc.player2Panel = &hudP2->gameObject();
    gc.mainCam = mainCameraObject;
    // The reward box: milestones, and the win against the computer.
    AddProgressionContent(world, gc, !againstComputer);

    // Round cards and celebration.
    wc.playerOneAnimator = panels.cardAnimatorP1;
    wc.playerTwoAnimator = panels.cardAnimatorP2;
    wc.playerOneText = panels.cardTextP1;
    wc.playerTwoText = panels.cardTextP2;
    wc.playerHeader = panels.winnerHeader;
    wc.winnerPanel = panels.winnerPanel;
    wc.winnerNames = panels.winnerNames;
    wc.finalScores = panels.finalScores;
    if (hudP1) wc.playerPanels.emplace_back(&hudP1->gameObject());
    if (hudP2) wc.playerPanels.emplace_back(&hudP2->gameObject());
    wc.players = {playerOne, playerTwo};
    wc.danceModel = staging.danceModel;
    wc.menuPanel = panels.menuPanel;
    wc.danceAnimator = staging.danceAnimator;
    wc.p1DancePosition = staging.danceSpotP1;
    wc.p2DancePosition = staging.danceSpotP2;
    wc.danceMaterial = staging.danceMaterial;
    wc.playerOneWinCamera = staging.winCameraP1;
    wc.playerTwoWinCamera = staging.winCameraP2;
    wc.mainCamera = mainCamera;
    wc.gameController = &gc;
    wc.p1UIController = hudP1;
    wc.p2UIController = hudP2;
    wc.player1Movement = playerOne->GetComponent<PlayerMovement>();
    wc.player2Movement = playerTwo->GetComponent<PlayerMovement>();
    wc.dialogAudioController = announcer;

    // End-of-match menu: both rows lead to the same places.
    Ref<GameController> controller(&gc);
    // Quit, and leaving a paused match, ask once more.
    auto opens = [](const Ref<Button>& button, const Ref<GameObject>& prompt) {
        if (Button* b = button.get())
            b->onClick.AddListener([prompt] {
                if (GameObject* p = prompt.get()) p->SetActive(true);
            });
    };
    for (const MatchPanels::MenuRow& row : panels.menuRows) {
        if (Button* b = row.playAgain.get()) b->onClick.AddListener([controller] { if (controller) controller->PlayAgainButton(); });
        if (Button* b = row.mainMenu.get())
            b->onClick.AddListener([controller] {
                if (!controller) return;
                controller->PlayPrimaryAudio();
                controller->LoadLobby();
            });
        opens(row.quit, row.quitPrompt);
        if (Button* b = row.quitYes.get()) b->onClick.AddListener([controller] { if (controller) controller->QuitGame(); });
    }
    opens(panels.pauseMenuButtonP1, panels.leavePromptP1);
    opens(panels.pauseMenuButtonP2, panels.leavePromptP2);
    for (const Ref<Button>& yes : {panels.leaveYesP1, panels.leaveYesP2})
        if (Button* b = yes.get()) b->onClick.AddListener([controller] { if (controller) controller->LeavePausedMatch(); });

    // Pause: the free camera rig carries the pause screen.
    GameObject& rig = *staging.freeCamRig;
    auto& freeCam = rig.AddComponent<FreeCamController>();
    freeCam.player1Text = panels.pauseTextP1;
    freeCam.player2Text = panels.pauseTextP2;
    freeCam.p1LeftThumb = panels.resumePadP1;
    freeCam.p2LeftThumb = panels.resumePadP2;
    freeCam.freeCam = staging.freeCam;
    freeCam.mainCam = mainCamera;
    freeCam.freeCamAnimator = staging.freeCamAnimator;
    freeCam.rotationSensitivity = kFreeCamTurnPerPixel;
    freeCam.pausePanel = panels.pausePanel;
    freeCam.graphicRaycaster = panels.pauseCanvas;

    auto& shake = host.AddComponent<ShakeDetection>();
    shake.freeCam = &rig;
    shake.mainCam = mainCameraObject;
    // Ready-up enables it when a two-player battle starts.
    shake.SetEnabled(false);
    host.AddComponent<ApplicationFocus>();

    if (againstComputer) {
        // No ready-up against the computer: the level card opens the round.
        rig.SetActive(false);
        return;
    }

    auto& ready = host.AddComponent<ReadyUpController>();
    ready.player1Text = panels.readyTextP1;
    ready.player2Text = panels.readyTextP2;
    ready.player1Label = panels.readyLabelP1;
    ready.player2Label = panels.readyLabelP2;
    ready.countdownTextP1 = panels.countdownP1;
    ready.countdownTextP2 = panels.countdownP2;
    ready.p1RightThumb = panels.readyPadP1;
    ready.p2RightThumb = panels.readyPadP2;
    ready.cam1 = staging.tourCams[0];
    ready.cam2 = staging.tourCams[1];
    ready.cam3 = staging.tourCams[2];
    ready.mainCam = mainCameraObject;
    ready.freeCam = &rig;
    ready.freeCamAnimator = staging.freeCamAnimator;
    ready.readyUpPanel = panels.readyUpPanel;
    if (hudP1) ready.p1UIController = &hudP1->gameObject();
    if (hudP2) ready.p2UIController = &hudP2->gameObject();
    ready.shakeDetection = &shake;
    ready.graphicRaycaster = panels.readyUpCanvas;
    // The HUDs come up when the battle starts.
    if (hudP1) hudP1->gameObject().SetActive(false);
    if (hudP2) hudP2->gameObject().SetActive(false);
}

}  // namespace td
