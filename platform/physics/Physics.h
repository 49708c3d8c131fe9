// Colliders, contacts and rays. Objects are moved by code, not forces: the only
// physics is overlap. A contact is reported once, when two enabled colliders of
// active objects start to overlap and at least one of them is a trigger;
// OnTriggerEnter then runs on every component of both objects.
//
// Contacts of a frame: each running collider's world shape is computed once, a
// sort-and-sweep along the axis the colliders spread most on finds the pairs whose
// bounds overlap, and only those are tested exactly. New contacts are reported in
// the order of the colliders' registration (the lower one first), as an all-pairs
// walk would meet them. Colliders of a layer that does not meet itself are only
// swept against the others, never among themselves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RunSet.h"
#include "platform/physics/PairSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace td {

class World;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

struct Bounds {
    Vec3 min{0}, max{0};
};

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = true;
    Vec3 center{0};
    // One of 32 layers; which layers meet is the physics world's table (all do by default).
    uint8_t layer = 0;

    void Awake() override;
    // World-space shape: sphere (centre, radius) or box (axis-aligned bounds).
    virtual bool IsSphere() const = 0;
    Vec3 WorldCenter() const;
    virtual float WorldRadius() const { return 0; }
    virtual Bounds WorldBounds() const = 0;
    uint32_t colliderId() const { return id_; }

private:
    friend class PhysicsWorld;
    World* registeredIn_ = nullptr;
    uint32_t id_ = 0;
    size_t slot_ = 0;  // index in the physics world's registration-order list
    bool running_ = false;
    // This frame's proxy, valid when proxyFrame_ is the physics world's frame.
    uint32_t proxy_ = 0;
    uint64_t proxyFrame_ = 0;
    // The world shape as last computed, and what it came from: each transform on the
    // way to the root with its local pose, and the collider's own centre and size.
    // Compared bit for bit, so a shape taken from here is the one computing gives.
    struct PoseOf {
        const Transform* transform = nullptr;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    static constexpr int kShapeChain = 4;  // deeper objects are computed every time
    mutable std::array<PoseOf, kShapeChain> shapeChain_{};
    mutable int shapeDepth_ = 0;  // 0: nothing kept
    mutable Vec3 shapeCenter_{0}, shapeSize_{0};
    mutable Vec3 worldCenter_{0};
    mutable float worldRadius_ = 0;
    mutable Bounds worldBounds_{};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    bool IsSphere() const override { return true; }
    float WorldRadius() const override;
    Bounds WorldBounds() const override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1};
    bool IsSphere() const override { return false; }
    Bounds WorldBounds() const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    float distance = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : world_(world) {
        for (uint32_t& mask : layerMasks_) mask = ~0u;
    }

    void Register(Collider& c);
    void Unregister(Collider& c);
    // The world's run list tells when a collider starts and stops taking part
    // (enabled on an active object, or not).
    void SetRunning(Collider& c, bool running);

    // Step 5 of the frame.
    void DetectContacts();
    // Whether colliders of layers `a` and `b` (0..31) touch at all: a game leaves out
    // the pairs it never reacts to, and the contacts search does not look for them.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }
    // Nearest collider (triggers included) along the ray within maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1000.0f) const;

    static bool Overlap(const Collider& a, const Collider& b);

private:
    // A running collider's world shape this frame.
    struct Proxy {
        Collider* collider;
        GameObject* owner;
        Vec3 center;
        float radius;
        Bounds bounds;  // the box, or the sphere's bounding box
        bool sphere;
        bool trigger;
        uint8_t layer;
    };
    // A collider's world shape now, as the contacts search and Overlap read it.
    static Proxy ProxyOf(const Collider& c);
    // The proxy's world shape, computed from the transforms.
    static void ComputeShape(const Collider& c, Proxy& p);
    void BuildProxies();
    void FindPairs();
    static bool Overlap(const Proxy& a, const Proxy& b);

    World& world_;
    std::vector<Collider*> colliders_;  // registration order (a collider's slot); nulls until compacted
    RunSet running_;                    // slots of enabled colliders of active objects
    bool collidersDirty_ = false;
    // Reused every frame: nothing here allocates once the arena's sizes are reached.
    std::vector<Proxy> proxies_;           // in registration order
    std::vector<uint32_t> sweepOrder_;     // proxy indices by their low end on the sweep axis
    // Last frame's sweep order: shapes move little between frames, so starting from
    // it the order is sorted again in about one pass.
    std::vector<Collider*> sweepColliders_;
    std::vector<uint32_t> crowd_, rest_;  // the sweep order split: layers that do not meet themselves, the others
    uint64_t frame_ = 0;
    PairSet touching_;                     // pairs overlapping last frame
    PairSet nowTouching_;
    std::vector<std::pair<uint32_t, uint32_t>> entered_;  // proxy indices, lower first
    uint32_t nextId_ = 1;
    uint32_t layerMasks_[32];  // bit b of entry a: layers a and b touch
};

}  // namespace td
