/*
 * Parses milestone settings on two levels. The outer loop cuts the text at semicolons into
 * name=value parts, and ReadList cuts each value at commas into checked numbers. Both fill a local
 * and move it out only once everything has read, so a late error discards the earlier parts too.
 */
#include "progression/MilestoneThresholds.h"

#include <charconv>

namespace td {

namespace {
constexpr int kMaxThreshold = 1000000;
constexpr size_t kMaxListLength = 8;

bool ReadList(std::string_view text, std::vector<int>& out, std::string& error) {
    std::vector<int> numbers;
    while (true) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        int value = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers,
        // so " 5" and "5x" both fail. A trailing comma fails as well, as an empty item.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || value < 1 || value > kMaxThreshold) {
            error = "'" + std::string(item) + "' is not a whole number from 1 to 1000000";
            return false;
        }
        numbers.push_back(value);
        if (numbers.size() > kMaxListLength) {
            error = "more than 8 thresholds in one list";
            return false;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    out = std::move(numbers);
    return true;
}
}  // namespace

bool ParseMilestoneThresholds(std::string_view text, MilestoneThresholds& out, std::string& error) {
    // Each list replaces the one copied here, so a name given twice keeps its last value.
    MilestoneThresholds read = out;
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        std::string_view part = text.substr(0, semicolon);
        size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            error = "'" + std::string(part) + "' has no '='";
            return false;
        }
        std::string_view name = part.substr(0, equals), value = part.substr(equals + 1);
        if (name == "battles") {
            if (!ReadList(value, read.battles, error)) return false;
        } else if (name == "rallies") {
            if (!ReadList(value, read.rallies, error)) return false;
        } else if (name == "targets") {
            std::vector<int> one;
            if (!ReadList(value, one, error)) return false;
            if (one.size() != 1) {
                error = "targets takes one number";
                return false;
            }
            read.targets = one[0];
        } else {
            error = "unknown milestone '" + std::string(name) + "' (battles, rallies or targets)";
            return false;
        }
        if (semicolon == std::string_view::npos) break;
        // A final semicolon leaves empty text, which ends the loop: "targets=3;" reads, but
        // "targets=3;;" fails on an empty part without '='.
        text.remove_prefix(semicolon + 1);
    }
    out = std::move(read);
    return true;
}

}  // namespace td
