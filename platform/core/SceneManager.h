// Scenes: named builders, and the loads that run them.
//
// Every load is carried out at the end of the frame in which it was asked for
// (step 7). Single loads replace every loaded scene except the persistent
// objects; additive loads add one; background loads hold activation back at
// progress 0.9 until `allowSceneActivation` is set. Each load, of every kind,
// raises `sceneLoaded` once the new scene's objects have woken.
#pragma once

#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td {

class World;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    std::string name;
    int handle = 0;
};

// Progress of a background load.
struct AsyncSceneLoad {
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

using SceneBuilder = std::function<void(World&)>;

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void Register(std::string name, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;
    std::vector<std::string> RegisteredNames() const;

    // Deferred to the end of the frame; an unknown name logs an error and loads nothing.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(std::string_view name);
    // Builds a scene at once (before the first frame, or from a test).
    void LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    const std::string& ActiveSceneName() const;
    const std::vector<Scene>& LoadedScenes() const { return loaded_; }
    bool IsLoaded(std::string_view name) const;
    int loadCount() const { return loadCount_; }

    // Raised after each load with the scene and the mode.
    Event<const Scene&, LoadSceneMode> sceneLoaded;

    // Handle of objects kept across single loads.
    static constexpr int PersistentHandle = -1;
    int ActiveSceneHandle() const { return activeHandle_; }
    // Handle of the scene being built right now (objects made in it belong to it).
    int BuildingHandle() const { return buildingHandle_; }

    // Step 7: carries out what was asked for during the frame.
    void ProcessPending();

private:
    struct Request {
        enum Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncSceneLoad> async;
    };
    void DoLoad(const std::string& name, LoadSceneMode mode);
    void DoUnload(const std::string& name);

    World& world_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::vector<Scene> loaded_;
    std::vector<Request> pending_;
    int nextHandle_ = 1;
    int activeHandle_ = 0;
    int buildingHandle_ = 0;
    int loadCount_ = 0;
    std::string activeName_;
};

}  // namespace td
