// Contacts are reported once, on both sides, when two colliders start to overlap.
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

namespace {
// Logs every contact of a frame as "frame:self<-other", in the order they arrive.
struct Journal : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(std::to_string(Time().frameCount) + ":" + gameObject().name + "<-" + other.gameObject().name);
    }
};
}  // namespace

// The contacts search against the plain rule it must keep: every pair of running
// colliders, one a trigger, of two objects, on layers that meet, whose shapes overlap
// now and did not last frame, reported lower registration first, each side in turn.
// Three tables of layers: all on one; a crowd on a layer that does not meet itself;
// two such crowds that meet each other.
TEST(Contacts, SameContactsInTheSameOrderAsEveryPairTested) {
    struct Layers {
        const char* name;
        int crowds;  // colliders spread over this many layers that do not meet themselves
        bool crowdsMeet;
    };
    for (Layers layers : {Layers{"one layer", 0, false}, Layers{"a crowd", 1, false}, Layers{"two crowds that meet", 2, true}}) {
        World world;
        for (int l = 1; l <= layers.crowds; ++l) world.physics().SetLayersCollide(l, l, false);
        if (layers.crowds == 2) world.physics().SetLayersCollide(1, 2, layers.crowdsMeet);
        std::vector<std::string> log, expected;
        std::vector<Collider*> colliders;  // in registration order
        RandomSource random(11);
        GameObject& holder = world.CreateObject("holder");
        holder.transform.localScale = Vec3(1.5f);
        for (int i = 0; i < 70; ++i) {
            // Some parented to a scaled, turning holder; spheres and boxes; some solid.
            GameObject& go = world.CreateObject("o" + std::to_string(i), i % 5 == 0 ? &holder.transform : nullptr);
            go.transform.localPosition = {random.Range(-4.0f, 4.0f), random.Range(-1.0f, 1.0f), random.Range(-6.0f, 6.0f)};
            Collider* c = nullptr;
            if (i % 3 == 0) {
                auto& box = go.AddComponent<BoxCollider>();
                box.size = {random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f)};
                c = &box;
            } else {
                auto& sphere = go.AddComponent<SphereCollider>();
                sphere.radius = random.Range(0.1f, 0.6f);
                c = &sphere;
            }
            c->isTrigger = i % 4 != 0;
            // Most of them in the crowds, when there are any.
            if (layers.crowds > 0 && i % 5 != 1) c->layer = static_cast<uint8_t>(1 + i % layers.crowds);
            colliders.push_back(c);
            go.AddComponent<Journal>().log = &log;
        }
        std::set<std::pair<Collider*, Collider*>> touching;
        for (int frame = 1; frame <= 120; ++frame) {
            // Move everything, turn the holder, switch a few colliders and objects.
            holder.transform.SetEulerAngles({0, frame * 3.0f, 0});
            for (Collider* c : colliders) {
                Vec3& p = c->transform().localPosition;
                p.z += (c->colliderId() % 2 ? 0.17f : -0.13f);
                if (p.z > 6) p.z -= 12;
                if (p.z < -6) p.z += 12;
            }
            if (frame % 7 == 0) colliders[static_cast<size_t>(frame) % colliders.size()]->SetEnabled(frame % 14 != 0);
            if (frame % 11 == 0) {
                GameObject& go = colliders[static_cast<size_t>(frame * 3) % colliders.size()]->gameObject();
                go.SetActive(!go.activeSelf());
            }
            // What every pair gives.
            std::set<std::pair<Collider*, Collider*>> now;
            for (size_t i = 0; i < colliders.size(); ++i)
                for (size_t j = i + 1; j < colliders.size(); ++j) {
                    Collider *a = colliders[i], *b = colliders[j];
                    if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
                    if (!world.physics().LayersCollide(a->layer, b->layer)) continue;
                    if ((!a->isTrigger && !b->isTrigger) || !PhysicsWorld::Overlap(*a, *b)) continue;
                    now.insert({a, b});
                    if (touching.count({a, b})) continue;
                    std::string f = std::to_string(frame) + ":";
                    expected.push_back(f + a->gameObject().name + "<-" + b->gameObject().name);
                    expected.push_back(f + b->gameObject().name + "<-" + a->gameObject().name);
                }
            touching = now;
            world.Step(0.1);
        }
        EXPECT_GT(expected.size(), 60u) << layers.name << ": the scene should make plenty of contacts";
        EXPECT_EQ(log, expected) << layers.name;
    }
}

TEST(Contacts, LayersLeftApartNeverMeet) {
    World world;
    auto make = [&](const char* name, int layer, float z) -> Counter& {
        auto& go = world.CreateObject(name);
        go.transform.localPosition = {0, 0, z};
        go.AddComponent<SphereCollider>().layer = static_cast<uint8_t>(layer);
        return go.AddComponent<Counter>();
    };
    Counter& shotA = make("shotA", 1, 0);
    Counter& shotB = make("shotB", 1, 0.1f);
    Counter& player = make("player", 0, 0.2f);
    world.physics().SetLayersCollide(1, 1, false);
    world.Step(0.1);
    // The two shots overlap each other and the player: only the player meets them.
    EXPECT_EQ(player.enters, 2);
    EXPECT_EQ(shotA.enters, 1);
    EXPECT_EQ(shotB.enters, 1);
    EXPECT_FALSE(world.physics().LayersCollide(1, 1));
    EXPECT_TRUE(world.physics().LayersCollide(0, 1));
    // Let them meet again: a new contact, since they were not touching before.
    world.physics().SetLayersCollide(1, 1, true);
    world.Step(0.1);
    EXPECT_EQ(shotA.enters, 2);
    EXPECT_EQ(shotA.lastOther, "shotB");
}

// A collider's world shape is kept while nothing it is computed from changes: every
// change on the way to the root must be seen (the sphere starts 3 units from the probe,
// and each change brings the two together).
TEST(Contacts, AKeptShapeFollowsEveryChangeOnTheWayToTheRoot) {
    struct Change {
        const char* what;
        void (*apply)(GameObject& root, GameObject& child, SphereCollider& sphere, GameObject& elsewhere);
    };
    const Change changes[] = {
        {"root moved", [](GameObject& r, GameObject&, SphereCollider&, GameObject&) { r.transform.localPosition.x = 2.5f; }},
        {"child moved", [](GameObject&, GameObject& c, SphereCollider&, GameObject&) { c.transform.localPosition.x = 2.5f; }},
        {"root turned", [](GameObject& r, GameObject&, SphereCollider&, GameObject&) { r.transform.SetLocalEulerAngles({0, 0, 180}); }},
        {"root scaled", [](GameObject& r, GameObject&, SphereCollider&, GameObject&) { r.transform.localScale = Vec3(6); }},
        {"centre moved", [](GameObject&, GameObject&, SphereCollider& s, GameObject&) { s.center.x = 2.5f; }},
        {"radius grown", [](GameObject&, GameObject&, SphereCollider& s, GameObject&) { s.radius = 2.6f; }},
        {"parent changed", [](GameObject&, GameObject& c, SphereCollider&, GameObject& e) { c.transform.SetParent(&e.transform, false); }},
    };
    for (const Change& change : changes) {
        World world;
        auto& root = world.CreateObject("root");
        auto& child = world.CreateObject("child", &root.transform);
        // Turning the root half round about z carries the child from -3 to +3.
        bool turning = std::string(change.what) == "root turned";
        child.transform.localPosition = {turning ? -3.0f : 0.0f, 0, 0};
        auto& sphere = child.AddComponent<SphereCollider>();
        sphere.radius = 0.5f;
        auto& elsewhere = world.CreateObject("elsewhere");
        elsewhere.transform.localPosition = {3, 0, 0};
        auto& probe = world.CreateObject("probe");
        probe.transform.localPosition = {3, 0, 0};
        probe.AddComponent<SphereCollider>().radius = 0.5f;
        EXPECT_FALSE(PhysicsWorld::Overlap(sphere, *probe.GetComponent<SphereCollider>())) << change.what;
        EXPECT_FALSE(PhysicsWorld::Overlap(sphere, *probe.GetComponent<SphereCollider>())) << change.what << ", asked again";
        change.apply(root, child, sphere, elsewhere);
        EXPECT_TRUE(PhysicsWorld::Overlap(sphere, *probe.GetComponent<SphereCollider>())) << change.what;
    }
}
