/*
 * Lets match components act on references that may be empty: a helper given an empty one does
 * nothing, and the pad hit test answers false. The sound helpers take a member pointer that picks
 * the event, look up the controller through the world, and return 0 when it is absent. Nothing is
 * kept between calls.
 */
#include "match/MatchObjects.h"

#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace td {

void MatchObjects::SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

void MatchObjects::SetActive(Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void MatchObjects::SetText(const Ref<Text>& label, std::string_view text) {
    if (Text* t = label.get()) {
        // Text that already matches is not written again, so repeated calls with the same words
        // leave the label untouched.
        if (t->text != text) t->text.assign(text);
    }
}

void MatchObjects::TintTaggedRuns(const Ref<Text>& label, std::optional<Color> tint) {
    Text* t = label.get();
    if (!t) return;
    t->characterColors.clear();
    if (!tint) return;
    // One colour per visible character, counted as the label counts them.
    for (const TextRun& run : t->Runs()) {
        // A run counts as tagged by its colour alone, so a tag in the label's own colour is not
        // tinted.
        bool tagged = !(run.color == t->color);
        // UTF-8 continuation bytes (binary 10xxxxxx) are skipped: "é" is two bytes, C3 A9, but
        // adds one colour.
        for (unsigned char c : run.text)
            if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n') t->characterColors.push_back(tagged ? *tint : run.color);
    }
}

void MatchObjects::Trigger(const Ref<Animator>& animator, std::string_view trigger) {
    if (Animator* a = animator.get()) a->SetTrigger(trigger);
}

void MatchObjects::SetTurn(GameObject& go, Vec3 eulerDegrees) {
    // UI lays out from its rect transform, which turns about the screen's normal.
    if (auto* rt = go.GetComponent<RectTransform>()) {
        // Only the z angle counts here; x and y are dropped.
        rt->rotation = eulerDegrees.z;
        return;
    }
    go.transform.SetEulerAngles(eulerDegrees);
}

PlayingId MatchObjects::PostEffect(World& world, SoundEvent SoundEffectAudioController::*field) {
    SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world);
    if (!sfx) return 0;
    return sfx->Post(sfx->*field);
}

PlayingId MatchObjects::PostEffectOn(World& world, SoundEvent SoundEffectAudioController::*field, const GameObject& emitter) {
    SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world);
    if (!sfx) return 0;
    // Posts through the event itself, because the emitter is the caller's object.
    return (sfx->*field).Post(sfx->world().sound(), emitter);
}

PlayingId MatchObjects::PostMusic(World& world, SoundEvent MusicAudioController::*field) {
    MusicAudioController* music = MusicAudioController::Instance(world);
    if (!music) return 0;
    return (music->*field).Post(music->world().sound(), music->gameObject());
}

bool MatchObjects::HitsPad(World& world, const Ref<Canvas>& canvas, const Ref<Image>& pad, Vec2 point) {
    Canvas* c = canvas.get();
    Image* image = pad.get();
    if (!c || !image || !c->isActiveAndEnabled() || !image->isActiveAndEnabled() || !image->raycastTarget) return false;
    auto* rt = image->gameObject().GetComponent<RectTransform>();
    return rt && rt->ContainsScreenPoint(point, world.input().screenWidth, world.input().screenHeight);
}

}  // namespace td
