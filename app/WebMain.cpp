// The program in the browser: the world with the page's choices (the URL's query:
// scene, seed, dt, bots, versionUrl), the browser's store, network and backend, and
// the frame loop the browser paces. The page reads the run through three exported
// functions: the report, a flush of the store, and the frame's cost.
#include "app/Bots.h"
#include "app/Report.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"
#include "platform/sound/SoundBank.h"
#include "platform/store/LocalStore.h"
#include "platform/web/Browser.h"
#include "platform/web/WebSession.h"
#include "platform/web/WebStore.h"
#include "scenes/Scenes.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace td;

// The run lives as long as the page: main returns and the browser calls the frames.
struct WebRun {
    std::unique_ptr<World> world;
    std::unique_ptr<WebSession> session;
    std::vector<std::unique_ptr<InputSource>> bots;
    RunRecord record;
};
WebRun* gRun = nullptr;

uint64_t SeedFromQuery() {
    std::string text = browser::QueryValue("seed");
    if (text.empty()) return static_cast<uint64_t>(browser::NowMs() * 1000.0) ^ 0x5EEDu;
    return std::strtoull(text.c_str(), nullptr, 10);
}

void Frame(void*) {
    if (!gRun) return;
    gRun->session->Frame();
    gRun->record.frames = gRun->world->time().frameCount;
}

char* Copy(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

}  // namespace

extern "C" {

// The run's report as JSON (the desktop's --report): the caller frees it.
EMSCRIPTEN_KEEPALIVE char* ThumbDuelReportJson() {
    if (!gRun) return Copy("{}");
    return Copy(BuildReport(*gRun->world, gRun->record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Saves the store now; 1 when it was written.
EMSCRIPTEN_KEEPALIVE int ThumbDuelFlush() { return gRun && gRun->world->store().Save() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double ThumbDuelFrameCpuMs() { return gRun ? gRun->session->frameCpuMs() : 0; }
EMSCRIPTEN_KEEPALIVE double ThumbDuelSoundCpuMs() { return gRun ? gRun->session->soundCpuMs() : 0; }
}

int main() {
    gRun = new WebRun;
    WebRun& run = *gRun;
    uint64_t seed = SeedFromQuery();
    run.world = std::make_unique<World>(seed);
    World& world = *run.world;
    world.log().echoLevel = LogLevel::Info;
    RegisterScenes(world.scenes());

    std::string scene = browser::QueryValue("scene");
    if (scene.empty()) scene = kStartupScene;
    if (!world.scenes().IsRegistered(scene)) {
        world.log().Warning("There is no scene '" + scene + "'; the game starts as usual.");
        scene = kStartupScene;
    }
    world.SetStore(WebStore::Open(world.log()));
    NetSettings net;
    net.versionUrl = browser::QueryValue("versionUrl");
    // Configured once, here: the browser's services say once what is off.
    world.services().Shared<NetServices>().Configure(world, net);
    auto bank = SoundBank::Load("/share/thumbduel/assets/soundbank.json", world.log());
    world.scenes().sceneLoaded.AddListener([&run](const Scene& s, LoadSceneMode mode) {
        run.record.sceneLoads.push_back({s.name, mode == LoadSceneMode::Single ? "single" : "additive"});
    });

    if (std::string bots = browser::QueryValue("bots"); !bots.empty()) {
        std::string error;
        if (!MakeBots(bots, seed, world, run.bots, error)) world.log().Warning("bots=" + bots + ": " + error);
        for (auto& b : run.bots) world.AddInputSource(b.get());
    }

    WebOptions options;
    options.startScene = scene;
    options.bank = bank;
    if (std::string dt = browser::QueryValue("dt"); !dt.empty()) {
        options.fixedDt = std::atof(dt.c_str());
        if (!(options.fixedDt > 0 && options.fixedDt <= 0.25)) options.fixedDt = 0;
        else world.time().maximumDeltaTime = std::max(world.time().maximumDeltaTime, static_cast<float>(options.fixedDt));
    }
    run.session = std::make_unique<WebSession>(world);
    if (!run.session->Open(options)) {
        browser::SetPageState("failed", "This browser cannot run the game: it gives no WebGL 2.");
        return 1;
    }
    // A closed tab keeps what was saved at the last flush; the page also flushes as it goes away.
    emscripten_set_beforeunload_callback(nullptr, [](int, const void*, void*) -> const char* {
        if (gRun) gRun->world->store().Save();
        return nullptr;
    });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}
