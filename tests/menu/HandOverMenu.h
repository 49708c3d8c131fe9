// A small menu world for the hand-over's tests: the sound controllers, a menu
// scene ("Menu") with a fade panel and a MenuSceneManager, a loading screen
// ("LoadScreen") and two targets ("Target", "Other"), with the scene log.
#pragma once

#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "menu/MenuSceneManager.h"
#include "menu/SceneHandOver.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"
#include "tests/menu/HandOverKit.h"

namespace td::test {

// How the menu scene sets its manager.
struct MenuLook {
    float fadeOutDuration = 1;
    float minimumLoadScreenDuration = 5;
};

inline void AddSoundControllers(World& w) {
    w.CreateObject("MusicAudioController").AddComponent<MusicAudioController>().UseDefaultEvents();
    w.CreateObject("SoundEffectAudioController").AddComponent<SoundEffectAudioController>().UseDefaultEvents();
}

struct HandOverMenu {
    World world;
    // Declared after the world so that it is destroyed first: its destructor takes its listener
    // off the world's scene notification.
    SceneLog log{world};

    explicit HandOverMenu(MenuLook look = {}, float startTimeScale = 1) {
        world.log().echo = false;
        // The look is captured by value because the builder is kept and runs again whenever "Menu"
        // is loaded, long after the constructor's argument is gone.
        world.scenes().Register("Menu", [look](World& w) {
            AddSoundControllers(w);
            GameObject& canvas = w.CreateObject("Fade Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& panel = w.CreateObject("Fade Panel", &canvas.transform);
            panel.AddComponent<RectTransform>().Stretch();
            Image& image = panel.AddComponent<Image>();
            image.color = Color(0.1f, 0.2f, 0.3f, 1);
            auto& manager = w.CreateObject("Menu Scene Manager").AddComponent<MenuSceneManager>();
            manager.fadePanel = &image;
            manager.fadeOutDuration = look.fadeOutDuration;
            manager.minimumLoadScreenDuration = look.minimumLoadScreenDuration;
        });
        world.scenes().Register(kLoadScreenScene, [](World& w) { w.CreateObject("Loading Screen"); });
        for (const char* target : {"Target", "Other"})
            world.scenes().Register(target, [target](World& w) { w.CreateObject(std::string(target) + " Object"); });
        // Set before the load, so the menu's objects start under this time scale, zero included.
        world.time().timeScale = startTimeScale;
        world.scenes().LoadSceneNow("Menu");
        // Unloads are found by comparing with the last list, so "Menu" must be on it before any
        // step can remove it.
        log.Snapshot();
        manager = world.FindObjectOfType<MenuSceneManager>();
        panel = manager->fadePanel.get();
    }

    // These references test false once their object is gone, so they can be checked after the menu
    // has unloaded.
    Ref<MenuSceneManager> manager;
    Ref<Image> panel;

    // Gives -1 when the panel no longer exists, which cannot be mistaken for a fully clear panel
    // at 0.
    float Alpha() { return panel ? panel->color.a : -1; }
    // Casting to a reference throws if the world runs another sound engine, so a wrong setup fails
    // at once.
    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
    std::vector<std::string> LoadedScenes() {
        std::vector<std::string> out;
        for (const Scene& s : world.scenes().LoadedScenes()) out.push_back(s.name);
        return out;
    }
    // Errors count too, so zero means that neither kind was logged.
    int64_t Warnings() { return world.log().Count(LogLevel::Warning) + world.log().Count(LogLevel::Error); }
};

}  // namespace td::test
