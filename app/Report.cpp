/*
 * Gathers a run's results into one JSON object, taking frames, wall time and scene loads from the
 * record and the rest from the world as it stands at the call. It therefore belongs after the last
 * frame, while the world is still alive; RunThumbDuel calls it after the quit notification and the
 * store's save.
 */
#include "app/Report.h"

#include "platform/core/World.h"
#include "platform/net/NetServices.h"
#include "platform/sound/SoundEngine.h"
#include "scenes/Scenes.h"

namespace td {

nlohmann::json BuildReport(World& world, const RunRecord& record) {
    nlohmann::json r;
    r["frames"] = record.frames;
    r["simulatedSeconds"] = world.time().time;
    r["unscaledSeconds"] = world.time().unscaledTime;
    r["wallSeconds"] = record.wallSeconds;
    r["activeScene"] = world.scenes().ActiveSceneName();
    // Made an array up front so that a run without loads reports [] and not null.
    nlohmann::json loads = nlohmann::json::array();
    for (auto& [name, mode] : record.sceneLoads) loads.push_back({{"scene", name}, {"mode", mode}});
    r["sceneLoads"] = loads;

    nlohmann::json sounds = nlohmann::json::object();
    int64_t total = 0;
    // With any other sound engine the cast gives null, and the report shows a total of 0 and an
    // empty byEvent.
    if (auto* rec = dynamic_cast<RecordingSoundEngine*>(&world.sound())) {
        for (auto& p : rec->posts()) {
            // A name not seen yet counts as 0, so three posts of one event give 1, 2, 3.
            sounds[p.eventName] = sounds.value(p.eventName, 0) + 1;
            ++total;
        }
    }
    r["soundsPosted"] = {{"total", total}, {"byEvent", sounds}};
    r["log"] = {{"info", world.log().Count(LogLevel::Info)},
                {"warning", world.log().Count(LogLevel::Warning)},
                {"error", world.log().Count(LogLevel::Error)}};
    nlohmann::json counters = nlohmann::json::object();
    for (auto& [name, value] : world.counters().All()) counters[name] = value;
    r["counters"] = counters;
    // What the online services last did (never a credential or the player's token).
    NetServices& net = NetServices::Of(world);
    r["online"] = {{"signIn", net.status.signIn},
                   {"cloudBackend", net.cloud().BackendName()},
                   {"cloud", net.status.cloud},
                   {"lastCloudResult", net.status.lastCloudResult},
                   {"push", net.status.push},
                   {"versionCheck", net.status.versionCheck}};
    AddGameStateToReport(world, r);
    return r;
}

}  // namespace td
