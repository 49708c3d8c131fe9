// The sound bank: finding the shipped bank, reading its file with care (regular
// files only, size-limited), and the name lookup the engines use.
#include "platform/sound/SoundBank.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/sound/SoundBankParser.h"


namespace td {

namespace {

namespace fs = std::filesystem;

// A CMake cache is a few hundred kilobytes at most.
constexpr size_t kMaxCacheBytes = size_t{4} << 20;


// True when `dir` is the top of a CMake build folder configured from `sourceDir`.
bool IsBuildFolderOf(const fs::path& dir, const fs::path& sourceDir) {
    std::string cache, error;
    if (!ReadRegularFile((dir / "CMakeCache.txt").string(), kMaxCacheBytes, cache, error)) return false;
    constexpr std::string_view kKey = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    size_t at = cache.find(kKey);
    if (at == std::string::npos || (at > 0 && cache[at - 1] != '\n')) return false;
    size_t start = at + kKey.size(), end = cache.find('\n', start);
    fs::path home = cache.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::error_code ec;
    return fs::equivalent(home, sourceDir, ec);
}

}  // namespace

std::shared_ptr<SoundBank> SoundBank::Failed() {
    auto bank = std::make_shared<SoundBank>();
    bank->failed_ = true;
    return bank;
}

std::shared_ptr<SoundBank> SoundBank::FromJson(std::string_view text, LogBook& log, std::string_view origin) {
    auto bank = std::make_shared<SoundBank>();
    ParsedSoundBank parsed = ParseSoundBank(text, origin);
    for (const SoundBankMessage& m : parsed.messages) {
        log.Write(m.level, m.text);
        // Only a bank-wide problem is an error; it leaves no events.
        if (m.level == LogLevel::Error) bank->failed_ = true;
    }
    for (SoundRecipe& r : parsed.recipes) {
        std::string name = r.name;
        bank->recipes_.emplace(std::move(name), std::move(r));
    }
    return bank;
}

std::shared_ptr<SoundBank> SoundBank::Load(const std::string& path, LogBook& log) {
    std::string text, error;
    std::string origin = "The sound bank '" + path + "'";
    if (!ReadRegularFile(path, SoundLimits::kMaxFileBytes, text, error)) {
        log.Error(origin + " " + error + "; no sounds will play.");
        return Failed();
    }
    return FromJson(text, log, origin);
}

SoundBank::Search SoundBank::Locate(const fs::path& program) {
    Search search;
    fs::path dir = program.parent_path();
    std::error_code ec;
    auto consider = [&](const fs::path& candidate) {
        search.looked.push_back(candidate.lexically_normal().string());
        // exists() follows links: a link to a device counts as there (and is refused when read).
        if (search.found.empty() && fs::exists(candidate, ec)) search.found = search.looked.back();
    };
    consider(dir / ".." / "share" / "thumbduel" / "assets" / "soundbank.json");
#ifdef TD_SOURCE_DIR
    if (search.found.empty() && IsBuildFolderOf(dir, TD_SOURCE_DIR))
        consider(fs::path(TD_SOURCE_DIR) / "assets" / "soundbank.json");
#endif
    return search;
}

SoundBank::Search SoundBank::Locate() {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // Without a path to the program there is no install to look in.
    if (ec) return {};
    return Locate(program);
}

std::shared_ptr<SoundBank> SoundBank::LoadShipped(LogBook& log) {
    Search search = Locate();
    if (search.found.empty()) {
        std::string places;
        for (const std::string& p : search.looked) places += (places.empty() ? "" : ", ") + p;
        log.Error("No sound bank found (" + (places.empty() ? std::string("the program's own path is unknown") : "looked for " + places) +
                  "); no sounds will play.");
        return Failed();
    }
    return Load(search.found, log);
}

std::string SoundBank::DefaultPath() {
    Search search = Locate();
    if (!search.found.empty()) return search.found;
    return search.looked.empty() ? std::string() : search.looked.front();
}

const SoundRecipe* SoundBank::Find(std::string_view name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

}  // namespace td
