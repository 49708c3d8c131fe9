// Component type numbers: lookups of final types compare them instead of casting,
// and the world keeps one beside each slot through destroys and compaction.
#include "platform/core/ComponentType.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {
struct Marker final : Component {};
struct Other final : Component {};
struct Base : Component {};
struct Derived final : Base {};

std::vector<std::string> Names(const std::vector<Marker*>& found) {
    std::vector<std::string> names;
    for (Marker* m : found) names.push_back(m->gameObject().name);
    return names;
}
}  // namespace

TEST(ComponentType, EqualTypesShareANumberAndOthersDoNot) {
    EXPECT_EQ(ComponentTypeNumber(typeid(Marker)), ComponentTypeNumberOf<Marker>());
    EXPECT_NE(ComponentTypeNumberOf<Marker>(), ComponentTypeNumberOf<Other>());
    EXPECT_NE(ComponentTypeNumberOf<Base>(), ComponentTypeNumberOf<Derived>());
}

TEST(ComponentType, FindingByTypeFollowsDestroysAndCompaction) {
    World world;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        GameObject& go = world.CreateObject(name);
        go.AddComponent<Other>();
        go.AddComponent<Marker>();
        objects.push_back(&go);
    }
    objects[2]->AddComponent<Derived>();
    objects[3]->SetActive(false);
    EXPECT_EQ(Names(world.FindObjectsOfType<Marker>()), (std::vector<std::string>{"a", "b", "c", "e"}));
    EXPECT_EQ(Names(world.FindObjectsOfType<Marker>(true)), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // A non-final base is still found through its subclass.
    ASSERT_NE(world.FindObjectOfType<Base>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Base>()->gameObject().name, "c");

    // Destroyed early in the list: the slots behind it move down at the frame's end.
    world.Destroy(*objects[0]);
    world.Destroy(*objects[2]->GetComponent<Marker>());
    world.Step(0.016);
    EXPECT_EQ(Names(world.FindObjectsOfType<Marker>(true)), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(world.FindObjectOfType<Marker>()->gameObject().name, "b");
    EXPECT_EQ(world.FindObjectOfType<Base>()->gameObject().name, "c");
    // Made after the compaction: found in creation order.
    world.CreateObject("f").AddComponent<Marker>();
    EXPECT_EQ(Names(world.FindObjectsOfType<Marker>()), (std::vector<std::string>{"b", "e", "f"}));
}
