// Reading JSON that came from outside (a web reply, a cloud record, a push
// message): a size limit and a nesting limit checked before the parser sees the
// text, then a parse that never throws. Whatever the bytes, the result is a value
// or a reason it was refused.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace td {

struct JsonLimits {
    size_t maxBytes = 64 * 1024;
    int maxDepth = 16;
};

// The parsed value, or nullopt with `why` saying what was wrong.
std::optional<nlohmann::json> ReadOutsideJson(std::string_view text, const JsonLimits& limits, std::string& why);

}  // namespace td
