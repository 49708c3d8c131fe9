/*
 * Creates one object holding both the advertising component and the game state, then one object
 * for each sound controller, which gets its default events at once. The match and progression
 * objects follow. Nothing here looks for earlier copies, so each call creates another set.
 */
#include "scenes/Persistent.h"

#include "battle/GameManager.h"
#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "scenes/MatchContent.h"
#include "scenes/ProgressionContent.h"
#include "services/AdsManager.h"

namespace td {

void AddPersistentObjects(World& world) {
    GameObject& state = world.CreateObject("GameManager");
    state.AddComponent<AdsManager>();
    state.AddComponent<GameManager>();

    auto& music = world.CreateObject("MusicAudioController").AddComponent<MusicAudioController>();
    music.UseDefaultEvents();
    auto& effects = world.CreateObject("SoundEffectAudioController").AddComponent<SoundEffectAudioController>();
    effects.UseDefaultEvents();

    AddPersistentMatchObjects(world);
    AddPersistentProgressionObjects(world);
}

}  // namespace td
