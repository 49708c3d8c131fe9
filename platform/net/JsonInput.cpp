/*
 * Turns outside text into a JSON value in three steps, each of which can refuse it with a reason:
 * the size, a single scan for nesting, then the parse.
 */
#include "platform/net/JsonInput.h"

namespace td {

namespace {
// Deepest bracket nesting outside strings; stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so in "a\"[" the inner quote does not
            // end the string and the bracket is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 16, the 17th open level ends the scan and returns 17.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}
}  // namespace

std::optional<nlohmann::json> ReadOutsideJson(std::string_view text, const JsonLimits& limits, std::string& why) {
    if (text.size() > limits.maxBytes) {
        why = "it is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        why = "it nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    // The false turns exceptions off: bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        why = "it is not JSON";
        return std::nullopt;
    }
    return value;
}

}  // namespace td
