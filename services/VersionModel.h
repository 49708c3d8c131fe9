// The version endpoint's reply: a JSON object with a text member "version" (other
// members are ignored), and for the diagnostic classes an optional text "message".
#pragma once

#include <string>
#include <string_view>

namespace td {

struct VersionModel {
    std::string version;
};

// False with `why` for a body that is not a JSON object or whose "version" is no text.
bool ParseVersionModel(std::string_view body, VersionModel& out, std::string& why);
// The body's "message" member, or "No Message" when the body has none.
std::string ReadVersionMessage(std::string_view body);

}  // namespace td
