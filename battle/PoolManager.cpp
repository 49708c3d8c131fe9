#include "battle/PoolManager.h"

#include "battle/IPoolable.h"
#include "platform/core/World.h"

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
        // Only while the pool is first filled: the ring is straightened out and grows.
        std::vector<Ref<GameObject>> ordered;
        ordered.reserve(objects.size() + 1);
        for (size_t i = 0; i < count_; ++i) ordered.push_back(std::move(objects[(front + i) % objects.size()]));
        objects = std::move(ordered);
        objects.emplace_back();
        front = 0;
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
            handOuts_.emplace(&copy, 0);
        }
        poolDictionary.emplace(pool.tag, std::move(queue));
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
    for (size_t tries = queue.size(); tries > 0 && !obj; --tries) obj = queue.Dequeue();
    if (!obj) return nullptr;
    GameObject& go = *obj;
    go.SetActive(true);
    go.transform.SetPosition(position);
    go.transform.SetRotation(rotation);
    if (auto* poolable = go.GetComponent<IPoolable>()) poolable->ResetObject();
    if (auto count = handOuts_.find(&go); count != handOuts_.end()) ++count->second;
    queue.Enqueue(obj);
    return &go;
}

uint32_t PoolManager::HandOutCount(const GameObject& obj) const {
    auto count = handOuts_.find(&obj);
    return count == handOuts_.end() ? 0 : count->second;
}

Routine PoolManager::DeactivateAfterDelay(Ref<GameObject> obj, float delay) { return HideLater(this, std::move(obj), delay); }

// Not a method of the pools: the routine belongs to whichever component starts it.
Routine PoolManager::HideLater(Ref<PoolManager> pools, Ref<GameObject> obj, float delay) {
    if (!obj || !pools) co_return;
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
