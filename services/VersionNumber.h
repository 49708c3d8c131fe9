// Version numbers of two to four dot-separated whole numbers (major, minor, build,
// revision), compared part by part from the left; a part that is missing ranks
// below every present one, so 1.1 is older than 1.1.0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class VersionNumber {
public:
    // Nullopt for anything but two to four parts of digits, each at most 2147483647.
    static std::optional<VersionNumber> Parse(std::string_view text);
    const std::vector<int>& parts() const { return parts_; }
    std::string Text() const;

    friend bool operator<(const VersionNumber& a, const VersionNumber& b);
    friend bool operator>=(const VersionNumber& a, const VersionNumber& b) { return !(a < b); }
    friend bool operator==(const VersionNumber& a, const VersionNumber& b) { return a.parts_ == b.parts_; }

private:
    std::vector<int> parts_;
};

// The app's own version: the build's version.
const char* AppVersionText();

}  // namespace td
