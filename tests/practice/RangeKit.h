// Test kit for the shooting range: a headless world with the persistent objects,
// a player tagged "Player" with its sound set, and a TargetManager over a given
// list of spots whose targets are small copies of the range's (a body whose
// second material is the coat). Fields are set before the first frame.
#pragma once

#include "audio/PlayerAudioController.h"
#include "practice/Target.h"
#include "practice/TargetManager.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"
#include "scenes/Persistent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace td::test {

struct RangeKit {
    static constexpr double kDt = 1.0 / 60.0;
    World world;
    TargetManager* manager = nullptr;
    MaterialPtr coat = MakeMaterial("Coat");
    // Whether each new target is given its coat template.
    bool withMaterial = true;

    using Setup = std::function<void(RangeKit&)>;

    RangeKit(std::vector<Vec3> spots, uint64_t seed = 1, Setup setup = {}) {
        world.log().echo = false;
        world.random().Seed(seed);
        Visit(std::move(spots), std::move(setup));
    }

    // (Re)loads the range with these spots: a new visit, same store.
    void Visit(std::vector<Vec3> spots, Setup setup = {}) {
        world.scenes().Register("TestRange", [this, spots](World& w) {
            AddPersistentObjects(w);
            GameObject& player = w.CreateObject("PlayerOne");
            player.tag = "Player";
            player.AddComponent<PlayerAudioController>().UseDefaultEvents();
            GameObject& host = w.CreateObject("Target Manager");
            manager = &host.AddComponent<TargetManager>();
            manager->allSpheres = spots;
            manager->playerAudioController = player.GetComponent<PlayerAudioController>();
            MaterialPtr template_ = coat;
            bool material = withMaterial;
            manager->targetPrefab = {"Target", [template_, material](GameObject& root) {
                                         root.tag = "Target";
                                         GameObject& body = root.world().CreateObject("Body", &root.transform);
                                         auto& mesh = body.AddComponent<MeshRenderer>();
                                         mesh.sharedMaterial = MakeMaterial("Face");
                                         mesh.SetSharedMaterialAt(1, template_);
                                         root.AddComponent<SphereCollider>().radius = 0.5f;
                                         auto& target = root.AddComponent<Target>();
                                         if (material) target.originalMaterial = template_;
                                     }};
        });
        world.scenes().LoadSceneNow("TestRange");
        if (setup) setup(*this);
        // The manager's first frame spawns; the targets' first frame sets them up.
        Step(2);
    }

    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    void StepSeconds(double seconds) {
        double until = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < until) world.Step(kDt);
    }
    Target* LiveTarget(size_t i = 0) {
        size_t seen = 0;
        for (const Ref<GameObject>& t : manager->targets)
            if (GameObject* go = t.get())
                if (seen++ == i) return go->GetComponent<Target>();
        return nullptr;
    }
    // Destroys the first live target with one hit and lets the frame end.
    void DestroyOne() {
        Target* t = LiveTarget();
        ASSERT_NE(t, nullptr) << "no live target to destroy";
        t->TakeDamage(t->maxHealth);
        Step();
    }
};

}  // namespace td::test
