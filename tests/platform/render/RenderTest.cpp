// Render data: an animator state that holds its end is posed through to its end once
// and then left alone until entered again; a renderer's material slots.
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace td;

TEST(Animator, AStateThatHoldsItsEndIsPosedToItsEndOnceUntilEnteredAgain) {
    for (bool holds : {false, true}) {
        World world;
        std::vector<float> poses;
        auto controller = std::make_shared<AnimatorController>();
        controller->entry = "Bloom";
        controller->states.push_back(
            {.name = "Bloom", .length = 0.25f, .next = "", .pose = [&](GameObject&, float, float n) { poses.push_back(n); }, .holdsEnd = holds});
        auto& animator = world.CreateObject("fx").AddComponent<Animator>();
        animator.controller = controller;
        animator.Rebind();
        for (int i = 0; i < 6; ++i) world.Step(0.1);
        // 0.1, 0.2, then the end (clamped to 1) on every later frame, or only once.
        std::vector<float> expected{0.4f, 0.8f, 1, 1, 1, 1};
        if (holds) expected.resize(3);
        ASSERT_EQ(poses.size(), expected.size()) << (holds ? "holding" : "not holding");
        for (size_t i = 0; i < poses.size(); ++i) EXPECT_NEAR(poses[i], expected[i], 1e-5f);
        // Entered again (a pooled effect handed out anew): posed from the start.
        animator.Rebind();
        poses.clear();
        world.Step(0.1);
        ASSERT_EQ(poses.size(), 1u);
        EXPECT_NEAR(poses[0], 0.4f, 1e-5f);
    }
}

// The animator works from the controller's names resolved to indices: a controller
// swapped for another, or given states and transitions while in use, must be followed.
TEST(Animator, FollowsAControllerSwappedOrExtendedWhileInUse) {
    World world;
    std::vector<std::string> posed;
    auto pose = [&](std::string tag) { return [&posed, tag](GameObject&, float, float) { posed.push_back(tag); }; };
    auto first = std::make_shared<AnimatorController>();
    first->entry = "Idle";
    first->states.push_back({.name = "Idle", .length = 1, .loop = true, .next = "", .pose = pose("first Idle")});
    first->states.push_back({.name = "Run", .length = 1, .loop = true, .next = "", .pose = pose("first Run")});
    first->transitions.push_back({.from = "Idle", .to = "Run", .trigger = "", .flag = "go"});
    auto& animator = world.CreateObject("body").AddComponent<Animator>();
    animator.controller = first;
    animator.Rebind();
    world.Step(0.1);
    animator.SetBool("go", true);
    world.Step(0.1);
    EXPECT_EQ(animator.currentState(), "Run");

    // Another controller with its states in another order: the state is found by name.
    auto second = std::make_shared<AnimatorController>();
    second->entry = "Stop";
    second->states.push_back({.name = "Stop", .length = 1, .loop = true, .next = "", .pose = pose("second Stop")});
    second->states.push_back({.name = "Run", .length = 1, .loop = true, .next = "", .pose = pose("second Run")});
    animator.controller = second;
    world.Step(0.1);
    // Given a way out of Run while in use.
    second->transitions.push_back({.from = "Run", .to = "Stop", .trigger = "halt", .flag = ""});
    animator.SetTrigger("halt");
    world.Step(0.1);
    EXPECT_EQ(animator.currentState(), "Stop");
    EXPECT_EQ(posed, (std::vector<std::string>{"first Idle", "first Run", "second Run", "second Stop"}));
}

TEST(MeshRenderer, MaterialSlotsBeyondTheFirstAreKeptInOrder) {
    World world;
    auto& renderer = world.CreateObject("target").AddComponent<MeshRenderer>();
    auto body = MakeMaterial("Body"), coat = MakeMaterial("Coat");
    renderer.sharedMaterial = body;
    EXPECT_EQ(renderer.materialCount(), 1u);
    EXPECT_EQ(renderer.sharedMaterialAt(1), nullptr);
    renderer.SetSharedMaterialAt(1, coat);
    EXPECT_EQ(renderer.materialCount(), 2u);
    EXPECT_EQ(renderer.sharedMaterialAt(0), body);
    EXPECT_EQ(renderer.sharedMaterialAt(1), coat);
    // A copy of the second material in its place: the shared one is left as it was.
    auto own = std::make_shared<Material>(*renderer.sharedMaterialAt(1));
    renderer.SetSharedMaterialAt(1, own);
    own->SetColor("_EmissionColor", Color(1, 0, 0, 1));
    EXPECT_FALSE(coat->HasColor("_EmissionColor"));
    EXPECT_EQ(renderer.sharedMaterialAt(1)->GetColor("_EmissionColor").r, 1.0f);
    // The first slot set by code is shared again: asking for `material()` copies it.
    renderer.SetSharedMaterialAt(0, coat);
    EXPECT_NE(renderer.material(), coat);
}
