/*
 * Counts each message by level, keeps it in a bounded list and echoes it when its level reaches
 * the threshold. Counting comes before trimming, so the totals also cover entries that have since
 * been dropped, while text searches see only what is still kept. Clear resets both the list and
 * the totals.
 */
#include "platform/core/Log.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace td {

void LogBook::Write(LogLevel level, std::string_view text) {
    // The level's value is the index, so the enumerators must stay 0 to 2 to fit the three
    // counters.
    counts_[static_cast<int>(level)]++;
    if (entries_.size() >= capacity && !entries_.empty()) {
        // Drop the older half at once so a chatty run does not shift the vector every line.
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(entries_.size() / 2));
    }
    entries_.push_back({level, std::string(text), frame});
    if (echo && level >= echoLevel) {
#ifdef __EMSCRIPTEN__
        // The browser's console, at its own level: only errors show as errors.
        int flags = EM_LOG_CONSOLE | (level == LogLevel::Error ? EM_LOG_ERROR : level == LogLevel::Warning ? EM_LOG_WARN : 0);
        emscripten_log(flags, "[%s] %.*s", LevelName(level), static_cast<int>(text.size()), text.data());
#else
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
#endif
    }
}

int LogBook::CountText(std::string_view text, LogLevel level, bool contains) const {
    int n = 0;
    for (const auto& e : entries_) {
        if (e.level != level) continue;
        if (contains ? e.text.find(text) != std::string::npos : e.text == text) n++;
    }
    return n;
}

void LogBook::Clear() {
    entries_.clear();
    counts_[0] = counts_[1] = counts_[2] = 0;
}

const char* LogBook::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

// Matches the lowercase names exactly, so "Error" is refused; on failure out keeps its old value.
bool LogBook::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "info") out = LogLevel::Info;
    else if (name == "warning") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else return false;
    return true;
}

}  // namespace td
