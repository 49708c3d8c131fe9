// The tagged object pools of a battle: filled once before the first frame, then
// handed out in strict round-robin order (the oldest object goes out again even
// if it is still in use), so nothing is created or destroyed while shots fly.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class GameObject;

class PoolManager : public Component {
public:
    struct Pool {
        std::string tag;
        Prefab prefab;
        int size = 1;
    };

    // A first-in-first-out ring of a pool's objects, in hand-out order.
    struct Queue {
        std::vector<Ref<GameObject>> objects;
        size_t front = 0;
        Ref<GameObject> Dequeue();
        void Enqueue(Ref<GameObject> obj);
        size_t size() const { return objects.size(); }
        // The object that goes out next.
        GameObject* Peek() const;

    private:
        size_t count_ = 0;
    };

    std::vector<Pool> pools;
    std::map<std::string, Queue, std::less<>> poolDictionary;

    // The world's pools: the component created last.
    static PoolManager* Instance(const World& world);

    // The next object of the pool `tag`, active, placed and reset; nullptr (with a
    // warning) when no pool has that tag.
    GameObject* SpawnFromPool(std::string_view tag, Vec3 position, Quat rotation);
    // Logs the object's name, waits `delay` unscaled seconds, deactivates it. The
    // caller starts it on one of its own components. A pooled object handed out
    // again meanwhile belongs to its new use and is left as it is.
    Routine DeactivateAfterDelay(Ref<GameObject> obj, float delay);
    // How often `obj` has been handed out; 0 for an object of no pool. What holds a
    // pooled object across a wait compares this to know it still has the same use.
    uint32_t HandOutCount(const GameObject& obj) const;

    void Awake() override;
    void Start() override;

private:
    static Routine HideLater(Ref<PoolManager> pools, Ref<GameObject> obj, float delay);
    // Every pooled object with its hand-out count, in an open-addressing table by
    // address (at most half full), filled when the pools are built: a hand-out only
    // updates a count and never allocates, and a flight's per-frame check is a probe
    // or two.
    std::vector<std::pair<const GameObject*, uint32_t>> handOuts_;
    size_t HandOutHome(const GameObject* obj) const;
    uint32_t* HandOutSlot(const GameObject& obj);
};

}  // namespace td
