#include "platform/physics/Physics.h"

#include "platform/core/World.h"

#include <algorithm>
#include <limits>

namespace td {

// Colliders -----------------------------------------------------------------------

Collider::~Collider() {
    if (registeredIn_) registeredIn_->physics().Unregister(*this);
}

void Collider::Awake() { world().physics().Register(*this); }

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::WorldRadius() const {
    Vec3 s = glm::abs(transform().lossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::WorldBounds() const {
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    return {c - Vec3(r), c + Vec3(r)};
}

Bounds BoxCollider::WorldBounds() const {
    // Axis-aligned bounds of the turned box: enough for the game's shapes.
    Mat4 m = transform().LocalToWorldMatrix();
    Vec3 half = size * 0.5f;
    Bounds b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        Vec3 w = Vec3(m * Vec4(corner, 1));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

// Physics world ---------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.registeredIn_) return;
    c.registeredIn_ = &world_;
    c.id_ = nextId_++;
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    std::erase(colliders_, &c);
    std::erase(active_, &c);
    c.registeredIn_ = nullptr;
}

namespace {
bool SphereBox(Vec3 c, float r, const Bounds& b) {
    Vec3 p = glm::clamp(c, b.min, b.max);
    Vec3 d = c - p;
    return glm::dot(d, d) <= r * r;
}
bool BoxBox(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
}  // namespace

bool PhysicsWorld::Overlap(const Collider& a, const Collider& b) {
    if (a.IsSphere() && b.IsSphere()) {
        Vec3 d = a.WorldCenter() - b.WorldCenter();
        float r = a.WorldRadius() + b.WorldRadius();
        return glm::dot(d, d) <= r * r;
    }
    if (a.IsSphere()) return SphereBox(a.WorldCenter(), a.WorldRadius(), b.WorldBounds());
    if (b.IsSphere()) return SphereBox(b.WorldCenter(), b.WorldRadius(), a.WorldBounds());
    return BoxBox(a.WorldBounds(), b.WorldBounds());
}

void PhysicsWorld::DetectContacts() {
    active_.clear();
    for (Collider* c : colliders_)
        if (c->isActiveAndEnabled()) active_.push_back(c);

    nowTouching_.clear();
    entered_.clear();
    for (size_t i = 0; i < active_.size(); ++i) {
        for (size_t j = i + 1; j < active_.size(); ++j) {
            Collider* a = active_[i];
            Collider* b = active_[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!Overlap(*a, *b)) continue;
            uint64_t key = PairKey(a->id_, b->id_);
            nowTouching_.push_back(key);
            if (!std::binary_search(touching_.begin(), touching_.end(), key)) entered_.push_back({a, b});
        }
    }
    std::sort(nowTouching_.begin(), nowTouching_.end());
    touching_.swap(nowTouching_);

    // Dispatch after detection; a handler may deactivate or destroy either side.
    for (size_t k = 0; k < entered_.size(); ++k) {
        Ref<Collider> a = entered_[k].first;
        Ref<Collider> b = entered_[k].second;
        auto notify = [](Ref<Collider>& self, Ref<Collider>& other) {
            if (!self || !other || !self->isActiveAndEnabled()) return;
            GameObject& go = self->gameObject();
            for (size_t i = 0; i < go.components().size(); ++i) {
                Component* c = go.components()[i].get();
                if (c->isActiveAndEnabled() && other) c->OnTriggerEnter(*other);
            }
        };
        notify(a, b);
        notify(b, a);
    }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vec3 dir = NormalizedOrZero(ray.direction);
    bool found = false;
    float best = maxDistance;
    for (Collider* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        float t;
        if (c->IsSphere()) {
            Vec3 oc = ray.origin - c->WorldCenter();
            float r = c->WorldRadius();
            float b = glm::dot(oc, dir);
            float cc = glm::dot(oc, oc) - r * r;
            float disc = b * b - cc;
            if (disc < 0) continue;
            t = -b - std::sqrt(disc);
            if (t < 0) t = -b + std::sqrt(disc);
            if (t < 0) continue;
        } else {
            Bounds bd = c->WorldBounds();
            float tmin = 0, tmax = maxDistance;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                if (std::abs(dir[a]) < 1e-8f) {
                    if (ray.origin[a] < bd.min[a] || ray.origin[a] > bd.max[a]) miss = true;
                    continue;
                }
                float t1 = (bd.min[a] - ray.origin[a]) / dir[a];
                float t2 = (bd.max[a] - ray.origin[a]) / dir[a];
                if (t1 > t2) std::swap(t1, t2);
                tmin = std::max(tmin, t1);
                tmax = std::min(tmax, t2);
                if (tmin > tmax) miss = true;
            }
            if (miss) continue;
            t = tmin;
        }
        if (t <= best) {
            best = t;
            found = true;
            hit.collider = c;
            hit.distance = t;
            hit.point = ray.origin + dir * t;
        }
    }
    return found;
}

}  // namespace td
