// The scene kit's question before an action that cannot be undone (quit the game,
// leave a match): a veil over the whole canvas that takes every touch, a box with
// the question and two buttons. "No" is the screen's back button (Escape) and
// hides the prompt; "yes" runs the caller's action. Built hidden.
//
//   kit::Prompt quit = kit::AddPrompt(world, canvas, "Quit Prompt", {.question = "Quit Thumb Duel?", .yes = "Quit", .no = "Stay"});
//   quit.yes->onClick.AddListener([&app] { app.Quit(); });
//   quitButton.onClick.AddListener([panel = Ref<GameObject>(quit.panel)] { if (panel) panel->SetActive(true); });
#pragma once

#include "scenes/SceneKitUi.h"

#include <string>

namespace td::kit {

struct PromptText {
    std::string question;
    std::string yes = "Yes";
    std::string no = "No";
    // Turned half round for the player at the top edge.
    float rotation = 0;
    // Where the box sits on the canvas, as a fraction from the bottom left.
    Vec2 at{0.5f, 0.5f};
};

struct Prompt {
    GameObject* panel = nullptr;
    Button* yes = nullptr;
    Button* no = nullptr;
};

Prompt AddPrompt(World& world, GameObject& canvas, std::string name, const PromptText& text);

}  // namespace td::kit
