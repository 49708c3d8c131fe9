/*
 * Reads the version endpoint's reply in two independent ways, both through the size- and
 * depth-limited JSON reader. ParseVersionModel is strict and gives a reason on failure, while
 * ReadVersionMessage falls back to a fixed text.
 */
#include "services/VersionModel.h"

#include "platform/net/JsonInput.h"

namespace td {

namespace {
constexpr JsonLimits kBodyLimits{.maxBytes = 64 * 1024, .maxDepth = 8};
}

bool ParseVersionModel(std::string_view body, VersionModel& out, std::string& why) {
    // Cleared first, so a failed parse leaves an empty version and not an earlier one.
    out = VersionModel{};
    auto value = ReadOutsideJson(body, kBodyLimits, why);
    if (!value) return false;
    // The comma expression stores the reason and then returns false.
    if (!value->is_object()) return why = "the reply is not a JSON object", false;
    auto version = value->find("version");
    if (version == value->end() || !version->is_string()) return why = "the reply has no text \"version\"", false;
    out.version = version->get<std::string>();
    return true;
}

std::string ReadVersionMessage(std::string_view body) {
    std::string why;
    auto value = ReadOutsideJson(body, kBodyLimits, why);
    if (value && value->is_object())
        if (auto m = value->find("message"); m != value->end() && m->is_string()) return m->get<std::string>();
    return "No Message";
}

}  // namespace td
