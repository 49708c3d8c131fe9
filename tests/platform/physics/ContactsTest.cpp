// Contacts are reported once, on both sides, when two colliders start to overlap.
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

using namespace td;

namespace {
struct Counter : Component {
    int enters = 0;
    std::string lastOther;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject().name;
    }
};
}  // namespace

TEST(Contacts, ReportedOnceOnOverlapStartOnBothSides) {
    World world;
    auto& a = world.CreateObject("shot");
    a.AddComponent<SphereCollider>().radius = 0.25f;
    auto& ca = a.AddComponent<Counter>();
    auto& b = world.CreateObject("player");
    b.transform.localPosition = {0, 0, 5};
    auto& box = b.AddComponent<BoxCollider>();
    box.isTrigger = false;
    auto& cb = b.AddComponent<Counter>();

    for (int i = 0; i < 12; ++i) {
        a.transform.localPosition.z += 0.5f;
        world.Step(0.1);
    }
    EXPECT_EQ(ca.enters, 1);
    EXPECT_EQ(cb.enters, 1);
    EXPECT_EQ(ca.lastOther, "player");
    EXPECT_EQ(cb.lastOther, "shot");

    // The shot has passed through; put it back inside: a new overlap.
    a.transform.localPosition = {0, 0, 5};
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(cb.enters, 2);
    // A collider disabled and enabled again while overlapping enters again.
    box.SetEnabled(false);
    world.Step(0.1);
    box.SetEnabled(true);
    world.Step(0.1);
    EXPECT_EQ(cb.enters, 3);
}

TEST(Contacts, RayFromCameraPositionHitsNearest) {
    World world;
    auto& near = world.CreateObject("near");
    near.transform.localPosition = {0, 0, 3};
    near.AddComponent<SphereCollider>();
    auto& far = world.CreateObject("far");
    far.transform.localPosition = {0, 0, 8};
    far.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(world.physics().Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
    near.SetActive(false);
    ASSERT_TRUE(world.physics().Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "far");
    EXPECT_FALSE(world.physics().Raycast({{0, 0, 0}, {0, 1, 0}}, hit));
}
