// Colliders, contacts and rays. Objects are moved by code, not forces: the only
// physics is overlap. A contact is reported once, when two enabled colliders of
// active objects start to overlap and at least one of them is a trigger;
// OnTriggerEnter then runs on every component of both objects.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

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
    explicit PhysicsWorld(World& world) : world_(world) {}

    void Register(Collider& c);
    void Unregister(Collider& c);

    // Step 5 of the frame.
    void DetectContacts();
    // Nearest collider (triggers included) along the ray within maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1000.0f) const;

    static bool Overlap(const Collider& a, const Collider& b);

private:
    World& world_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> active_;      // reused every frame
    std::vector<uint64_t> touching_;     // sorted pair keys overlapping last frame
    std::vector<uint64_t> nowTouching_;  // reused every frame
    std::vector<std::pair<Collider*, Collider*>> entered_;
    uint32_t nextId_ = 1;
};

}  // namespace td
