// The one "Persistent" object: the first copy survives scene changes, a copy
// that comes with its scene again removes itself.
#include "menu/DoNotDestroyScript.h"

#include "platform/core/World.h"
#include "tests/menu/HandOverKit.h"

namespace td::test {

TEST(DoNotDestroyScript, KeepsTheFirstCopyAndRemovesLaterOnes) {
    World world;
    world.log().echo = false;
    world.scenes().Register("Menu", [](World& w) {
        GameObject& keeper = w.CreateObject("Keeper");
        keeper.tag = DoNotDestroyScript::kTag;
        keeper.AddComponent<DoNotDestroyScript>();
    });
    world.scenes().Register("Battle", [](World& w) { w.CreateObject("Arena"); });
    world.scenes().LoadSceneNow("Menu");
    Ref<GameObject> first = world.Find("Keeper");
    for (const char* scene : {"Battle", "Menu", "Menu"}) {
        world.scenes().LoadScene(scene);
        world.Step(kHandOverDt);
        world.Step(kHandOverDt);
        EXPECT_TRUE(first) << scene;
        EXPECT_EQ(world.FindGameObjectsWithTag(DoNotDestroyScript::kTag).size(), 1u) << scene;
    }
}

}  // namespace td::test
