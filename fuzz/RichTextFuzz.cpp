// Fuzz target: the rich-text label parser (colour tags), its plain text, its
// visible characters and the per-character colours of a pulsing hint.
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static td::World* world = [] {
        auto* w = new td::World();
        w->log().echo = false;
        return w;
    }();
    static td::Text* label = &world->CreateObject("Label").AddComponent<td::Text>();
    label->text.assign(reinterpret_cast<const char*>(data), size);
    label->richText = size > 0 && (data[0] & 1);
    auto runs = label->Runs();
    std::string plain = label->PlainText();
    int visible = label->VisibleCharacterCount();
    label->SetCharacterColors(td::Color(1, 0.5f, 0.25f, 1), 0.5f);
    // What the parts say must agree: the runs spell the plain text.
    std::string joined;
    for (const auto& run : runs) joined += run.text;
    if (joined != plain || visible < 0) __builtin_trap();
    label->PreferredWidth();
    return 0;
}
