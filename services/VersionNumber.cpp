/*
 * Turns dotted text into a list of integers and back, and orders such lists. Parse lets through
 * only lists of two to four parts, and the comparison relies on that upper bound.
 */
#include "services/VersionNumber.h"

#include <charconv>

namespace td {

std::optional<VersionNumber> VersionNumber::Parse(std::string_view text) {
    VersionNumber out;
    size_t at = 0;
    while (true) {
        size_t dot = text.find('.', at);
        // After a trailing dot `at` equals the text's length, which substr allows: "1." gives the
        // parts "1" and "", and the empty one is refused below.
        std::string_view part = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Digits only: from_chars would take a sign.
        if (part.empty() || part[0] == '-' || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        out.parts_.push_back(value);
        if (out.parts_.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    if (out.parts_.size() < 2) return std::nullopt;
    return out;
}

std::string VersionNumber::Text() const {
    std::string s;
    // Built from the numbers, so leading zeros are lost: "1.02" comes back as "1.2".
    for (size_t i = 0; i < parts_.size(); ++i) s += (i ? "." : "") + std::to_string(parts_[i]);
    return s;
}

bool operator<(const VersionNumber& a, const VersionNumber& b) {
    for (size_t i = 0; i < 4; ++i) {
        bool hasA = i < a.parts_.size(), hasB = i < b.parts_.size();
        if (!hasA && !hasB) return false;
        // For 1.1 against 1.1.0 the third part exists only in b, so a is the lesser.
        if (hasA != hasB) return !hasA;
        if (a.parts_[i] != b.parts_[i]) return a.parts_[i] < b.parts_[i];
    }
    return false;
}

const char* AppVersionText() { return TD_APP_VERSION; }

}  // namespace td
