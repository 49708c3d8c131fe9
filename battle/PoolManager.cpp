/*
 * Fills a ring of inactive copies for each configured pool at start, then serves a spawn by taking
 * the front object, resetting it and putting it straight back at the rear. Since an object in use
 * stays in the ring, a pool of three hands the same one out again on the third request after.
 * Hand-outs are counted per object in a hash table; a delayed hide notes the count before its wait
 * and leaves the object alone if the count has moved. Start must have built the rings and the
 * table first.
 */
#include "battle/PoolManager.h"

#include "battle/IPoolable.h"
#include "platform/core/World.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace td {

PoolManager* PoolManager::Instance(const World& world) { return world.services().Get<PoolManager>(); }

// Ring queue ---------------------------------------------------------------------------

Ref<GameObject> PoolManager::Queue::Dequeue() {
    if (count_ == 0) return nullptr;
    Ref<GameObject> obj = std::move(objects[front]);
    front = (front + 1) % objects.size();
    --count_;
    return obj;
}

void PoolManager::Queue::Enqueue(Ref<GameObject> obj) {
    if (count_ == objects.size()) {
        // Full: a ring that has turned is straightened out first. While the pool is
        // first filled it is in order already and grows in place (into the room the
        // pool reserved).
        if (front != 0) {
            std::vector<Ref<GameObject>> ordered;
            ordered.reserve(objects.size() + 1);
            for (size_t i = 0; i < count_; ++i) ordered.push_back(std::move(objects[(front + i) % objects.size()]));
            objects = std::move(ordered);
            front = 0;
        }
        // Without the extra slot the index below would wrap to the oldest entry and overwrite it.
        // With front 0 and three objects in four slots it lands on slot 3.
        objects.emplace_back();
    }
    objects[(front + count_) % objects.size()] = std::move(obj);
    ++count_;
}

GameObject* PoolManager::Queue::Peek() const { return count_ ? objects[front].get() : nullptr; }

// Pools ---------------------------------------------------------------------------------

void PoolManager::Awake() { world().services().Set(*this); }

void PoolManager::Start() {
    poolDictionary.clear();
    handOuts_.clear();
    for (const Pool& pool : pools) {
        TD_ASSERT(pool.size >= 1, "a pool needs at least one object: check the sizes in the scene's pool list");
        TD_ASSERT(poolDictionary.find(pool.tag) == poolDictionary.end(), "two pools share a tag: pool tags must be unique");
        Queue queue;
        queue.objects.reserve(static_cast<size_t>(pool.size));
        for (int i = 0; i < pool.size; ++i) {
            GameObject& copy = Instantiate(pool.prefab, Vec3(0), Quat(1, 0, 0, 0));
            copy.SetActive(false);
            queue.Enqueue(&copy);
        }
        poolDictionary.emplace(pool.tag, std::move(queue));
    }
    size_t objects = 0;
    for (const auto& [tag, queue] : poolDictionary) objects += queue.size();
    // The mask used for probing needs a power of two, and the doubling leaves free slots for a
    // failed search to end on: 20 objects ask for 40 and get 64.
    handOuts_.assign(std::bit_ceil(std::max<size_t>(objects * 2, 16)), {nullptr, 0});
    for (const auto& [tag, queue] : poolDictionary)
        for (const Ref<GameObject>& obj : queue.objects) {
            size_t i = HandOutHome(obj.get());
            while (handOuts_[i].first) i = (i + 1) & (handOuts_.size() - 1);
            handOuts_[i].first = obj.get();
        }
}

size_t PoolManager::HandOutHome(const GameObject* obj) const {
    auto bits = reinterpret_cast<uintptr_t>(obj);
    // Addresses of objects share their low bits through alignment, so the slot comes from the
    // upper half of the product, where the differing bits have mixed.
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (handOuts_.size() - 1);
}

uint32_t* PoolManager::HandOutSlot(const GameObject& obj) {
    // Before Start the table is empty, and size minus one would wrap to a huge mask.
    if (handOuts_.empty()) return nullptr;
    for (size_t i = HandOutHome(&obj);; i = (i + 1) & (handOuts_.size() - 1)) {
        if (handOuts_[i].first == &obj) return &handOuts_[i].second;
        // No single entry is ever removed, so a free slot proves the object is in no pool.
        if (!handOuts_[i].first) return nullptr;
    }
}

GameObject* PoolManager::SpawnFromPool(std::string_view tag, Vec3 position, Quat rotation) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        Log().Warning("Pool with tag " + std::string(tag) + " doesn't exist.");
        return nullptr;
    }
    Queue& queue = it->second;
    // Objects destroyed outright (the celebration clears the arena) are not replaced.
    Ref<GameObject> obj;
    // Dead references are dropped as they come up, so the ring shrinks for good. One pass over the
    // slots is enough, and an emptied pool gives nullptr without a warning.
    for (size_t tries = queue.size(); tries > 0 && !obj; --tries) obj = queue.Dequeue();
    if (!obj) return nullptr;
    GameObject& go = *obj;
    go.SetActive(true);
    go.transform.SetPosition(position);
    go.transform.SetRotation(rotation);
    if (auto* poolable = go.GetComponent<IPoolable>()) poolable->ResetObject();
    if (uint32_t* count = HandOutSlot(go)) ++*count;
    queue.Enqueue(obj);
    return &go;
}

uint32_t PoolManager::HandOutCount(const GameObject& obj) const {
    const uint32_t* count = const_cast<PoolManager*>(this)->HandOutSlot(obj);
    return count ? *count : 0;
}

Routine PoolManager::DeactivateAfterDelay(Ref<GameObject> obj, float delay) { return HideLater(this, std::move(obj), delay); }

// Not a method of the pools: the routine belongs to whichever component starts it.
Routine PoolManager::HideLater(Ref<PoolManager> pools, Ref<GameObject> obj, float delay) {
    if (!obj || !pools) co_return;
    // Read before the wait: if this is 4 and a new hand-out makes it 5, the hide is skipped. An
    // object of no pool reads 0 both times and is hidden.
    uint32_t use = pools->HandOutCount(*obj);
    pools->Log().Info(obj->name);
    co_await WaitForSecondsRealtime(delay);
    GameObject* go = obj.get();
    if (!go) co_return;
    // The pools went with their scene: nothing is handed out any more.
    if (pools && pools->HandOutCount(*go) != use) co_return;
    go->SetActive(false);
}

}  // namespace td
