// Fuzz target: a push message's payload. Whatever arrives, it is read as a message
// (a sender, and data only when it said so) or dropped with a reason.
#include "platform/net/PushService.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td::PushMessage message;
    std::string why;
    bool read = td::ParsePushPayload("all", std::string_view(reinterpret_cast<const char*>(data), size), message, why);
    if (read != why.empty()) __builtin_trap();
    if (!message.hasData && !message.data.empty()) __builtin_trap();
    return 0;
}
