// The animator's clip events (once per pass, each cycle of a loop, the clip's last
// moment as it ends), state exits, and the rebind when enabled.
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace td;

namespace {
struct AnimatorKit {
    World world;
    Animator* animator = nullptr;
    std::vector<std::string> heard;
    AnimatorKit() {
        world.log().echo = false;
        auto c = std::make_shared<AnimatorController>();
        c->entry = "Open";
        AnimatorState open, idle;
        open.name = "Open";
        open.next = "Idle";
        idle.name = "Idle";
        idle.length = 0.5f;
        idle.loop = true;
        c->states = {open, idle};
        c->events = {{"Open", 0, "start"}, {"Open", 0.4f, "sparks"}, {"Open", 1, "landed"}, {"Idle", 0.25f, "bob"}};
        animator = &world.CreateObject("Box").AddComponent<Animator>();
        animator->controller = c;
        animator->Rebind();
        animator->onAnimationEvent.AddListener([this](const std::string& name) { heard.push_back(name); });
        animator->onStateExit.AddListener([this](const std::string& state) { heard.push_back("left " + state); });
    }
    void Run(float seconds, float dt) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) animator->Evaluate(dt);
    }
};
}  // namespace

TEST(AnimatorEvents, RaisesEachMomentOncePerPassWhateverTheStep) {
    const std::vector<std::string> expected{"start", "sparks", "landed", "left Open", "bob", "bob", "bob"};
    for (float dt : {1.0f / 60, 0.1f, 0.25f}) {
        SCOPED_TRACE(dt);
        AnimatorKit kit;
        // The opening and three cycles of the loop (its moment at a quarter second each).
        kit.Run(1 + 3 * 0.5f - 0.1f, dt);
        EXPECT_EQ(kit.heard, expected);
        EXPECT_EQ(kit.animator->currentState(), "Idle");
    }
}

TEST(AnimatorEvents, RebindsWhenEnabledOnlyWhenAskedTo) {
    for (bool rebind : {false, true}) {
        SCOPED_TRACE(rebind);
        AnimatorKit kit;
        kit.animator->rebindOnEnable = rebind;
        kit.Run(1.2f, 0.1f);
        kit.animator->gameObject().SetActive(false);
        kit.animator->gameObject().SetActive(true);
        EXPECT_EQ(kit.animator->currentState(), rebind ? "Open" : "Idle");
    }
}
