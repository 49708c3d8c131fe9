#include "platform/sound/SoundBank.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace td {

std::shared_ptr<SoundBank> SoundBank::FromJson(std::string_view text, LogBook& log) {
    auto bank = std::make_shared<SoundBank>();
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("events") || !doc["events"].is_object()) {
        log.Error("The sound bank is not valid JSON with an \"events\" object; no sounds will play.");
        return bank;
    }
    for (auto& [name, e] : doc["events"].items()) {
        if (!e.is_object()) continue;
        SoundRecipe r;
        r.name = name;
        r.bus = e.value("bus", r.bus);
        r.recipe = e.value("recipe", r.recipe);
        r.loop = e.value("loop", r.loop);
        r.volume = e.value("volume", r.volume);
        r.duration = e.value("duration", r.duration);
        r.frequency = e.value("frequency", r.frequency);
        r.frequencyEnd = e.value("frequencyEnd", r.frequency);
        r.repeat = e.value("repeat", r.repeat);
        r.seed = e.value("seed", r.seed);
        r.stops = e.value("stops", r.stops);
        bank->recipes_[name] = std::move(r);
    }
    return bank;
}

std::shared_ptr<SoundBank> SoundBank::Load(const std::string& path, LogBook& log) {
    std::ifstream in(path);
    if (!in) {
        log.Error("The sound bank '" + path + "' could not be read; no sounds will play.");
        return std::make_shared<SoundBank>();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return FromJson(ss.str(), log);
}

std::string SoundBank::DefaultPath() {
    namespace fs = std::filesystem;
    // Installed layout first (assets beside the binary), then the source tree.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            fs::path candidate = dir / "assets" / "soundbank.json";
            if (fs::exists(candidate, ec)) return candidate.string();
        }
    }
#ifdef TD_SOURCE_DIR
    return std::string(TD_SOURCE_DIR) + "/assets/soundbank.json";
#else
    return "assets/soundbank.json";
#endif
}

const SoundRecipe* SoundBank::Find(std::string_view name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

}  // namespace td
