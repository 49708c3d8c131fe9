#include "match/HintPulse.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Routine.h"
#include "platform/ui/UI.h"

#include <cmath>

namespace td {

float HintPulse::AlphaAt(float elapsed, float duration) {
    float x = elapsed / duration;
    // Ping-pong between 0 and 1 with period 2.
    float p = 1 - std::fabs(std::fmod(x, 2.0f) - 1);
    return Clamp01(1 - p);
}

void HintPulse::Start(Text& label, float speed, float duration, bool loop) {
    GameObject& go = label.gameObject();
    HintPulse* pulse = go.GetComponent<HintPulse>();
    if (!pulse) pulse = &go.AddComponent<HintPulse>();
    if (pulse->pulsing_ || !go.activeInHierarchy()) return;
    pulse->pulsing_ = true;
    pulse->StartCoroutine(pulse->Run(speed, duration, loop));
}

void HintPulse::OnDisable() {
    // The engine drops the routine with the object; the next show asks anew.
    pulsing_ = false;
}

Routine HintPulse::Run(float speed, float duration, bool loop) {
    Text* label = GetComponent<Text>();
    if (!label) co_return;
    // The label's own colour stays; only its characters fade. The hint's text
    // stays as it is while it pulses: its characters are counted once, so a frame
    // of the pulse builds nothing.
    Color base = label->color;
    const size_t characters = static_cast<size_t>(label->VisibleCharacterCount());
    float t = 0;
    while (true) {
        t += Time().deltaTime * speed;
        label->characterColors.assign(characters, base.WithAlpha(AlphaAt(t, duration)));
        if (!loop && t >= duration) break;
        co_await NextFrame();
    }
    pulsing_ = false;
}

}  // namespace td
