#include "platform/physics/Physics.h"

#include "platform/core/World.h"

#include <algorithm>
#include <bit>
#include <cstring>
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
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    running_.Remove(c.slot_);
    std::erase(sweepColliders_, &c);
    c.running_ = false;
    if (c.slot_ < colliders_.size() && colliders_[c.slot_] == &c) {
        colliders_[c.slot_] = nullptr;
        collidersDirty_ = true;
    }
    c.registeredIn_ = nullptr;
}

void PhysicsWorld::SetRunning(Collider& c, bool running) {
    // A collider whose Awake never registered it takes no part.
    if (!c.registeredIn_ || c.running_ == running) return;
    c.running_ = running;
    if (running) running_.Add(c.slot_);
    else running_.Remove(c.slot_);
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
// The broad phase's bounds are widened a little so that rounding never drops a
// pair the exact test would keep (sizes are arena units, about a metre).
constexpr float kBroadPhaseMargin = 1e-3f;
}  // namespace

bool PhysicsWorld::Overlap(const Collider& a, const Collider& b) { return Overlap(ProxyOf(a), ProxyOf(b)); }

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

PhysicsWorld::Proxy PhysicsWorld::ProxyOf(const Collider& c) {
    Proxy p{const_cast<Collider*>(&c), &c.gameObject(), Vec3(0), 0, {}, c.IsSphere(), c.isTrigger, static_cast<uint8_t>(c.layer & 31)};
    const Transform& own = c.transform();
    // A centred sphere on a root object (a shot) is read straight from its transform.
    if (p.sphere && !own.parent() && c.center == Vec3(0)) {
        ComputeShape(c, p);
        return p;
    }
    Vec3 size = p.sphere ? Vec3(static_cast<const SphereCollider&>(c).radius) : static_cast<const BoxCollider&>(c).size;
    // Most colliders stand still relative to their parents, or move with a root
    // object alone: a shape whose inputs are all as they were is taken as kept.
    bool kept = c.shapeDepth_ > 0 && SameBits(c.shapeCenter_, c.center) && SameBits(c.shapeSize_, size);
    const Transform* t = &own;
    int depth = 0;
    for (; kept && t; t = t->parent(), ++depth) {
        if (depth >= c.shapeDepth_) {
            kept = false;
            break;
        }
        const Collider::PoseOf& pose = c.shapeChain_[static_cast<size_t>(depth)];
        kept = pose.transform == t && SameBits(pose.position, t->localPosition) &&
               SameBits(pose.rotation, t->localRotation) && SameBits(pose.scale, t->localScale);
    }
    if (kept && depth == c.shapeDepth_) {
        p.center = c.worldCenter_;
        p.radius = c.worldRadius_;
        p.bounds = c.worldBounds_;
        return p;
    }
    ComputeShape(c, p);
    // Kept for the next frame when the chain is short enough to compare.
    depth = 0;
    for (t = &own; t && depth < Collider::kShapeChain; t = t->parent(), ++depth)
        c.shapeChain_[static_cast<size_t>(depth)] = {t, t->localPosition, t->localRotation, t->localScale};
    c.shapeDepth_ = t ? 0 : depth;
    c.shapeCenter_ = c.center;
    c.shapeSize_ = size;
    c.worldCenter_ = p.center;
    c.worldRadius_ = p.radius;
    c.worldBounds_ = p.bounds;
    return p;
}

void PhysicsWorld::ComputeShape(const Collider& c, Proxy& p) {
    if (p.sphere) {
        // A centred sphere on a root object sits at its position: no matrix needed
        // (the matrix gives the same numbers).
        const Transform& t = c.transform();
        p.center = !t.parent() && c.center == Vec3(0) ? t.localPosition : c.WorldCenter();
        p.radius = c.WorldRadius();
        p.bounds = {p.center - Vec3(p.radius), p.center + Vec3(p.radius)};
    } else {
        p.bounds = c.WorldBounds();
    }
}

// On shapes computed once this frame.
bool PhysicsWorld::Overlap(const Proxy& a, const Proxy& b) {
    if (a.sphere && b.sphere) {
        Vec3 d = a.center - b.center;
        float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.sphere) return SphereBox(a.center, a.radius, b.bounds);
    if (b.sphere) return SphereBox(b.center, b.radius, a.bounds);
    return BoxBox(a.bounds, b.bounds);
}

void PhysicsWorld::BuildProxies() {
    if (collidersDirty_) {
        std::erase(colliders_, nullptr);
        running_.Clear();
        for (size_t i = 0; i < colliders_.size(); ++i) {
            colliders_[i]->slot_ = i;
            if (colliders_[i]->running_) running_.Add(i);
        }
        collidersDirty_ = false;
    }
    proxies_.clear();
    ++frame_;
    for (size_t slot = running_.Next(0); slot != RunSet::kNone; slot = running_.Next(slot + 1)) {
        Collider& c = *colliders_[slot];
        c.proxy_ = static_cast<uint32_t>(proxies_.size());
        c.proxyFrame_ = frame_;
        proxies_.push_back(ProxyOf(c));
    }
}

void PhysicsWorld::FindPairs() {
    // A pair whose bounds may overlap is tested exactly.
    auto test = [&](uint32_t ia, uint32_t ib) {
        const Proxy& a = proxies_[ia];
        const Proxy& b = proxies_[ib];
        if (!((layerMasks_[a.layer] >> b.layer) & 1u)) return;
        if (!a.trigger && !b.trigger) return;
        if (a.owner == b.owner) return;
        // All three axes, widened as the sweep's.
        for (int k = 0; k < 3; ++k)
            if (a.bounds.min[k] > b.bounds.max[k] + 2 * kBroadPhaseMargin || b.bounds.min[k] > a.bounds.max[k] + 2 * kBroadPhaseMargin)
                return;
        if (!Overlap(a, b)) return;
        uint64_t key = PairKey(a.collider->id_, b.collider->id_);
        nowTouching_.Insert(key);
        if (!touching_.Contains(key)) entered_.push_back(std::minmax(ia, ib));
    };

    // A handful of colliders (a quiet moment of a battle): every pair, which costs
    // less than ordering them.
    constexpr size_t kEveryPairUpTo = 8;
    if (proxies_.size() <= kEveryPairUpTo) {
        for (uint32_t a = 0; a < proxies_.size(); ++a)
            for (uint32_t b = a + 1; b < proxies_.size(); ++b) test(a, b);
        return;
    }

    // Sweep along the axis the colliders' centres spread most on: shots in one lane
    // share x, but not their distance down the arena.
    Vec3 sum(0), sumSq(0);
    for (const Proxy& p : proxies_) {
        Vec3 mid = (p.bounds.min + p.bounds.max) * 0.5f;
        sum += mid;
        sumSq += mid * mid;
    }
    float n = static_cast<float>(std::max<size_t>(proxies_.size(), 1));
    Vec3 spread = sumSq / n - (sum / n) * (sum / n);
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;

    // Last frame's order of those still running, then the ones that joined, then an
    // insertion sort: near linear when little moved.
    sweepOrder_.clear();
    for (Collider* c : sweepColliders_)
        if (c->proxyFrame_ == frame_) {
            sweepOrder_.push_back(c->proxy_);
            c->proxyFrame_ = 0;  // taken
        }
    for (uint32_t i = 0; i < proxies_.size(); ++i)
        if (proxies_[i].collider->proxyFrame_ == frame_) sweepOrder_.push_back(i);
    for (size_t i = 1; i < sweepOrder_.size(); ++i) {
        uint32_t moving = sweepOrder_[i];
        float key = proxies_[moving].bounds.min[axis];
        size_t j = i;
        for (; j > 0 && proxies_[sweepOrder_[j - 1]].bounds.min[axis] > key; --j) sweepOrder_[j] = sweepOrder_[j - 1];
        sweepOrder_[j] = moving;
    }
    sweepColliders_.clear();
    for (uint32_t i : sweepOrder_) sweepColliders_.push_back(proxies_[i].collider);

    auto sweep = [&](const std::vector<uint32_t>& order) {
        for (size_t s = 0; s < order.size(); ++s) {
            float reach = proxies_[order[s]].bounds.max[axis] + 2 * kBroadPhaseMargin;
            for (size_t t = s + 1; t < order.size() && proxies_[order[t]].bounds.min[axis] <= reach; ++t) test(order[s], order[t]);
        }
    };

    // A crowd: the colliders of layers that do not meet themselves (dozens of shots).
    // Crowd members are never swept against one another, only against the rest, so
    // a frame costs in proportion to the crowd, however densely it packs.
    uint32_t crowdLayers = 0;
    for (const Proxy& p : proxies_)
        if (!((layerMasks_[p.layer] >> p.layer) & 1u)) crowdLayers |= 1u << p.layer;
    bool crowdsMeet = false;
    for (uint32_t bits = crowdLayers; bits && !crowdsMeet; bits &= bits - 1) {
        int layer = std::countr_zero(bits);
        crowdsMeet = (layerMasks_[layer] & crowdLayers & ~(1u << layer)) != 0;
    }
    if (crowdLayers == 0 || crowdsMeet) {
        sweep(sweepOrder_);
        return;
    }
    crowd_.clear();
    rest_.clear();
    float crowdExtent = 0;
    for (uint32_t i : sweepOrder_) {
        const Proxy& p = proxies_[i];
        if ((crowdLayers >> p.layer) & 1u) {
            crowd_.push_back(i);
            crowdExtent = std::max(crowdExtent, p.bounds.max[axis] - p.bounds.min[axis]);
        } else {
            rest_.push_back(i);
        }
    }
    sweep(rest_);
    // Each of the rest against the crowd members whose low end lies within reach.
    for (uint32_t r : rest_) {
        const Proxy& p = proxies_[r];
        float from = p.bounds.min[axis] - crowdExtent - 2 * kBroadPhaseMargin;
        float to = p.bounds.max[axis] + 2 * kBroadPhaseMargin;
        auto first = std::lower_bound(crowd_.begin(), crowd_.end(), from,
                                      [&](uint32_t c, float value) { return proxies_[c].bounds.min[axis] < value; });
        for (auto c = first; c != crowd_.end() && proxies_[*c].bounds.min[axis] <= to; ++c) test(*c, r);
    }
}

void PhysicsWorld::DetectContacts() {
    nowTouching_.Clear();
    entered_.clear();
    BuildProxies();
    FindPairs();
    touching_.Swap(nowTouching_);
    // Reported in registration order, lower collider first.
    std::sort(entered_.begin(), entered_.end());

    // Dispatch after detection; a handler may deactivate or destroy either side.
    for (size_t k = 0; k < entered_.size(); ++k) {
        Ref<Collider> a = proxies_[entered_[k].first].collider;
        Ref<Collider> b = proxies_[entered_[k].second].collider;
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

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    } else {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vec3 dir = NormalizedOrZero(ray.direction);
    bool found = false;
    float best = maxDistance;
    for (size_t slot = running_.Next(0); slot != RunSet::kNone; slot = running_.Next(slot + 1)) {
        Collider* c = colliders_[slot];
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
