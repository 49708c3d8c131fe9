/*
 * Assembles a modal question from the kit's panels, label and buttons, all under one veil, so
 * switching the veil on or off shows or hides the whole prompt. The "no" button is wired here to
 * hide it; the caller attaches the action to "yes" and activates the returned panel.
 */
#include "scenes/SceneKitPrompt.h"

namespace td::kit {

namespace {
// Keeps the default takesTouches, which is what stops touches from reaching the canvas behind the
// prompt.
const ImageStyle kVeil{.color = Color(0, 0, 0, 0.55f)};
const ImageStyle kBox{.color = Color(0.06f, 0.06f, 0.16f, 1), .shape = ImageShape::Rounded, .cornerRadius = 40};
const TextStyle kQuestion{.size = 64, .color = Color::White(), .bold = true};
const ButtonStyle kChoice{
    .back = {.color = Color(0.12f, 0.12f, 0.3f, 1), .shape = ImageShape::Rounded, .cornerRadius = 32},
    .edge = EdgeStyle{.color = kNeonCyan, .outset = 4, .cornerRadius = 36, .thickness = 4},
    .caption = {.size = 54, .bold = true},
};
}  // namespace

Prompt AddPrompt(World& world, GameObject& canvas, std::string name, const PromptText& text) {
    Prompt out;
    GameObject& veil = AddPanel(world, canvas, name, Fill{}, kVeil).gameObject();
    GameObject& box = AddPanel(world, veil, name + " Box", Anchor{.at = text.at, .size = {860, 420}, .rotation = text.rotation}, kBox).gameObject();
    AddLabel(world, box, name + " Question", Anchor{.at = {0.5f, 0.72f}, .size = {800, 110}}, text.question, kQuestion);
    // "No" first in reading order, so the first key on the prompt lands on the safe answer.
    out.no = &AddButton(world, box, name + " No", Anchor{.at = {0.28f, 0.28f}, .size = {340, 130}}, text.no, kChoice);
    out.yes = &AddButton(world, box, name + " Yes", Anchor{.at = {0.72f, 0.28f}, .size = {340, 130}}, text.yes, kChoice);
    out.no->cancel = true;
    // The listener holds a Ref instead of the local reference and checks it on each click, so it
    // does nothing once the veil is gone.
    Ref<GameObject> panel(&veil);
    out.no->onClick.AddListener([panel] {
        if (GameObject* p = panel.get()) p->SetActive(false);
    });
    veil.SetActive(false);
    out.panel = &veil;
    return out;
}

}  // namespace td::kit
