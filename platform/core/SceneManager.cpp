/*
 * Keeps scene builders by name and turns load and unload requests into work done at the end of a
 * frame. The public calls append to pending_; ProcessPending takes the requests in order, holds
 * background loads back until they may activate, and passes the rest to DoLoad or DoUnload. Those
 * two keep loaded_, the active scene and the world's objects in step through scene handles.
 * LoadSceneNow skips the queue when no frame is running. Names are checked when a load is asked
 * for, so a builder must be registered before that.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/World.h"

#include <algorithm>

namespace td {

// Registering a name again replaces its builder; objects already built from the old one stay as
// they are.
void SceneManager::Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

std::vector<std::string> SceneManager::RegisteredNames() const {
    std::vector<std::string> names;
    for (auto& [name, _] : builders_) names.push_back(name);
    // The map has no defined order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string& SceneManager::ActiveSceneName() const { return activeName_; }

bool SceneManager::IsLoaded(std::string_view name) const {
    return std::any_of(loaded_.begin(), loaded_.end(), [&](const Scene& s) { return s.name == name; });
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        world_.log().Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered.");
        return;
    }
    pending_.push_back({Request::Load, std::string(name), mode, nullptr});
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName = std::string(name);
    op->mode = mode;
    // For an unknown name the caller still gets an object, but no request holds it: progress stays
    // 0 and isDone stays false.
    if (!IsRegistered(name)) {
        world_.log().Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered.");
        return op;
    }
    pending_.push_back({Request::Load, std::string(name), mode, op});
    return op;
}

void SceneManager::UnloadScene(std::string_view name) {
    // The name is looked up when the request runs, so unloading a scene whose plain load was
    // queued earlier in the same frame works. The mode is a filler: DoUnload takes only the name.
    pending_.push_back({Request::Unload, std::string(name), LoadSceneMode::Additive, nullptr});
}

void SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (world_.isStepping()) {
        // Replacing objects in the middle of a frame would pull them from under the
        // frame's own loops: wait for the end of the frame like any load.
        world_.log().Warning("Scene '" + std::string(name) + "' asked to load at once during a frame; it loads at the end of the frame.");
        LoadScene(name, mode);
        return;
    }
    if (!IsRegistered(name)) {
        world_.log().Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered.");
        return;
    }
    DoLoad(std::string(name), mode);
}

void SceneManager::ProcessPending() {
    if (pending_.empty()) return;
    // Requests made while these run (from scene-loaded listeners, say) wait a frame.
    std::vector<Request> batch;
    batch.swap(pending_);
    std::vector<Request> held;
    for (auto& r : batch) {
        if (r.kind == Request::Unload) {
            DoUnload(r.name);
            continue;
        }
        if (r.async) {
            // A background load spends one frame "loading", then waits at 0.9.
            if (r.async->progress < 0.9f) {
                // With activation allowed from the start, a load asked for in frame 5 reaches 0.9
                // at the end of frame 5 and is built at the end of frame 6.
                r.async->progress = 0.9f;
                held.push_back(std::move(r));
                continue;
            }
            if (!r.async->allowSceneActivation) {
                held.push_back(std::move(r));
                continue;
            }
        }
        DoLoad(r.name, r.mode);
        if (r.async) {
            r.async->progress = 1;
            r.async->isDone = true;
        }
    }
    // Held loads go first next frame, before anything asked for meanwhile.
    if (!held.empty()) {
        for (auto& r : pending_) held.push_back(std::move(r));
        pending_.swap(held);
    }
}

void SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        world_.app().screenSharedByTwo = false;
        // The list is emptied before the destroys, so an OnDestroy that calls IsLoaded already
        // sees the old scenes as gone; the copy supplies their handles. Persistent objects carry
        // -1, which none of these handles match.
        auto old = loaded_;
        loaded_.clear();
        for (auto& s : old) world_.DestroyScene(s.handle);
        // Objects made at runtime outside any scene (none loaded yet) go too.
        world_.DestroyScene(0);
    }
    Scene scene{name, nextHandle_++};
    loaded_.push_back(scene);
    // An additive load becomes the active scene only when nothing else is loaded.
    if (mode == LoadSceneMode::Single || loaded_.size() == 1) {
        activeHandle_ = scene.handle;
        activeName_ = name;
    }
    // Objects made while building and waking belong to the new scene.
    int outer = buildingHandle_;
    buildingHandle_ = scene.handle;
    world_.BeginBuild();
    // at() would throw on a missing name; both ways into DoLoad have checked registration, and the
    // class has no call that removes a builder.
    builders_.at(name)(world_);
    world_.EndBuild();
    buildingHandle_ = outer;
    ++loadCount_;
    sceneLoaded.Invoke(scene, mode);
}

void SceneManager::DoUnload(const std::string& name) {
    // When the same name was loaded twice, the copy loaded first is the one that goes.
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const Scene& s) { return s.name == name; });
    if (it == loaded_.end()) {
        world_.log().Warning("Scene '" + name + "' is not loaded and cannot be unloaded.");
        return;
    }
    // Copied out because erase invalidates the iterator.
    int handle = it->handle;
    loaded_.erase(it);
    world_.DestroyScene(handle);
    if (handle == activeHandle_) {
        // The longest-loaded scene left takes over as active; handle 0 stands for no scene.
        activeHandle_ = loaded_.empty() ? 0 : loaded_.front().handle;
        activeName_ = loaded_.empty() ? std::string() : loaded_.front().name;
    }
}

}  // namespace td
