/*
 * Reads push payloads and broker addresses, and answers for the service that is switched off. Both
 * parsers reset their output first and may leave it partly filled when they return false.
 */
#include "platform/net/PushService.h"

#include "platform/net/JsonInput.h"

#include <charconv>

namespace td {

bool ParsePushPayload(const std::string& topic, std::string_view payload, PushMessage& out, std::string& why) {
    out = PushMessage{};
    std::optional<nlohmann::json> value = ReadOutsideJson(payload, {.maxBytes = kPushMaxPayload, .maxDepth = 8}, why);
    if (!value) return false;
    if (!value->is_object()) {
        why = "it is not a JSON object";
        return false;
    }
    auto from = value->find("from");
    out.from = from != value->end() && from->is_string() ? from->get<std::string>() : topic;
    auto data = value->find("data");
    // A missing or null "data" is accepted with hasData still false; an empty object sets it.
    if (data == value->end() || data->is_null()) return true;
    if (!data->is_object()) {
        why = "its \"data\" is not an object";
        return false;
    }
    out.hasData = true;
    // Text is copied bare and the rest as JSON, so {"a":"x","n":5} gives the texts x and 5.
    for (auto& [key, item] : data->items()) out.data[key] = item.is_string() ? item.get<std::string>() : item.dump();
    return true;
}

bool BrokerAddress::Parse(const std::string& text, BrokerAddress& out) {
    out = BrokerAddress{};
    size_t colon = text.rfind(':');
    // Without a colon, npos takes the whole text as the host and the port keeps its default.
    out.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        std::string_view port(text.data() + colon + 1, text.size() - colon - 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), out.port);
        // The number must fill the rest of the text: "broker:1883x" is refused.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || out.port < 1 || out.port > 65535) return false;
    }
    return !out.host.empty() && out.host.find_first_of(" /") == std::string::npos;
}

void OffPushService::CheckDependencies(std::function<void(DependencyStatus, std::string)> done) {
    link_->Post([done = std::move(done)] { done(DependencyStatus::Off, "no broker is set"); });
}

}  // namespace td
