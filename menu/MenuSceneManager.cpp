#include "menu/MenuSceneManager.h"

#include "audio/SoundEffectAudioController.h"
#include "menu/SceneHandOver.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace td {

namespace {

// Equal but for float rounding: closer than a millionth of the larger magnitude
// (or than the smallest steps near zero).
bool Approximately(float a, float b) {
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

std::string& MenuSceneManager::nextSceneToLoad(World& world) { return SceneHandOver::Of(world).nextSceneToLoad; }

void MenuSceneManager::LoadNextScene(World& world) { world.scenes().LoadScene(nextSceneToLoad(world)); }

void MenuSceneManager::Start() {
    // Whatever the scene before left it at (a frozen training moment, a
    // celebration's slow motion), the menus run at full speed.
    Time().timeScale = 1;
    Image* panel = fadePanel.get();
    if (!panel) return;
    panel->gameObject().SetActive(true);
    panel->color.a = 1;
    Ref<Image> shown = fadePanel;
    reveal_ = StartCoroutine(Fade(0, fadeInDuration, [shown] {
        if (Image* p = shown.get()) p->gameObject().SetActive(false);
    }));
}

bool MenuSceneManager::BeginHandOver(const std::string& sceneName) {
    if (!SceneHandOver::Of(world()).Begin(*this, sceneName)) return false;
    nextSceneToLoad(world()) = sceneName;
    StopCoroutine(reveal_);
    if (Image* panel = fadePanel.get()) {
        panel->gameObject().SetActive(true);
        // The covered menu takes no more touches.
        panel->raycastTarget = true;
    }
    return true;
}

void MenuSceneManager::LoadScene(const std::string& sceneName) {
    if (!BeginHandOver(sceneName)) return;
    StartCoroutine(FadeOutAndPreload(kLoadScreenScene, sceneName));
}

void MenuSceneManager::LoadSceneDirectly(const std::string& sceneName) {
    if (!BeginHandOver(sceneName)) return;
    StartCoroutine(FadeOutAndDirectLoad());
}

Routine MenuSceneManager::Fade(float targetAlpha, float duration, std::function<void()> onComplete) {
    Ref<Image> panel = fadePanel;
    while (Image* p = panel.get()) {
        if (Approximately(p->color.a, targetAlpha)) break;
        float step = duration > 0 ? Time().unscaledDeltaTime / duration : 1.0f;
        p->color.a = MoveTowards(p->color.a, targetAlpha, step);
        co_await NextFrame();
    }
    // A missing panel fades nothing; the hand-over goes on without it.
    if (onComplete) onComplete();
}

Routine MenuSceneManager::FadeOutAndPreload(std::string loadScreenScene, std::string sceneToPreload) {
    RoutineHandle cover = StartCoroutine(Fade(1, fadeOutDuration, nullptr));
    co_await cover;
    std::shared_ptr<AsyncSceneLoad> screen = Scenes().LoadSceneAsync(loadScreenScene, LoadSceneMode::Additive);
    while (!screen->isDone) co_await NextFrame();

    asyncOperation_ = Scenes().LoadSceneAsync(sceneToPreload, LoadSceneMode::Single);
    asyncOperation_->allowSceneActivation = false;
    double preloadStart = Time().unscaledTime;
    // A held-back load is ready at 0.9.
    while (asyncOperation_->progress < 0.9f) co_await NextFrame();

    double shownFor = Time().unscaledTime - preloadStart;
    if (shownFor < minimumLoadScreenDuration) co_await WaitForSecondsRealtime(static_cast<float>(minimumLoadScreenDuration - shownFor));
    StartCoroutine(FadeOutAndActivate());
}

Routine MenuSceneManager::FadeOutAndActivate() {
    std::string loadScreen = kLoadScreenScene;
    RoutineHandle uncover = StartCoroutine(Fade(0, fadeOutDuration, [this, loadScreen] { Scenes().UnloadScene(loadScreen); }));
    co_await uncover;
    // The engine carries out a held-back load ahead of the requests of its frame:
    // the target comes in once the loading screen has gone, not before.
    while (Scenes().IsLoaded(loadScreen)) co_await NextFrame();
    if (!asyncOperation_) co_return;
    asyncOperation_->allowSceneActivation = true;
    // Only a manager that outlives the menu (a persistent one) gets here: it takes
    // the next hand-over.
    while (!asyncOperation_->isDone) co_await NextFrame();
    SceneHandOver::Of(world()).End();
}

Routine MenuSceneManager::FadeOutAndDirectLoad() {
    co_await StartCoroutine(Fade(1, fadeOutDuration, [this] { LoadNextScene(world()); }));
}

void MenuSceneManager::PostEffect(SoundEvent SoundEffectAudioController::*event) {
    if (SoundEffectAudioController* effects = SoundEffectAudioController::Instance(world())) effects->Post(effects->*event);
}

void MenuSceneManager::PlayPrimaryButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Primary_Button); }
void MenuSceneManager::PlaySecondaryButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Secondary_Button); }
void MenuSceneManager::PlayPrimaryButtonAudioBattleMenu() { PostEffect(&SoundEffectAudioController::Play_Primary_Button_BattleMenu); }
void MenuSceneManager::PlaySecondaryButtonAudioBattleMenu() { PostEffect(&SoundEffectAudioController::Play_Secondary_Button_BattleMenu); }
void MenuSceneManager::PlayBellyButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Bellybutton); }
void MenuSceneManager::PlayPageSliderButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Page_Slider); }
void MenuSceneManager::PlayBackButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Back_Button); }
void MenuSceneManager::PlayBellButtonAudio() { PostEffect(&SoundEffectAudioController::Play_Bell_1x); }

}  // namespace td
