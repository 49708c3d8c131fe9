// The log: three levels, echoed to stderr above a threshold, and kept in memory
// so that tests and the run report can read what was logged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace td {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
    int64_t frame;
};

class LogBook {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Entries kept in memory (the oldest are dropped past `capacity`).
    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Counts of everything ever written, per level, including dropped entries.
    int64_t Count(LogLevel level) const { return counts_[static_cast<int>(level)]; }
    // Kept entries at `level` whose text equals or (with `contains`) contains `text`.
    int CountText(std::string_view text, LogLevel level = LogLevel::Info, bool contains = false) const;
    bool Has(std::string_view text, LogLevel level) const { return CountText(text, level) > 0; }
    void Clear();

    // Lines at or above this level are echoed to stderr.
    LogLevel echoLevel = LogLevel::Warning;
    bool echo = true;
    size_t capacity = 20000;
    // Frame number stamped on new entries (the world keeps it current).
    int64_t frame = 0;

    static const char* LevelName(LogLevel level);
    static bool ParseLevel(std::string_view name, LogLevel& out);

private:
    std::vector<LogEntry> entries_;
    int64_t counts_[3] = {0, 0, 0};
};

}  // namespace td
