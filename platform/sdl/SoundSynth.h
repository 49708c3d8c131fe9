// Synthesis of the sound bank's recipes into PCM, done once at start-up (on a
// worker thread) so the game ships no audio files. Recipes:
//   blip    a short tone (sine with a touch of square), quick decay
//   sweep   a tone gliding from `frequency` to `frequencyEnd` (lasers, whooshes)
//   noise   a filtered noise burst (hits, shield ricochets)
//   thump   a low body hit: falling sine under a noise click
//   bell    inharmonic partials with long decay, struck `repeat` times
//   chord   a major triad with octave, soft attack (stingers, rewards)
//   music   a looping procedural track; `seed` picks tempo, mode and patterns,
//           `frequency` the key, `duration` the loop length (rounded to whole bars)
//   stop    nothing: posting it stops the event named in `stops`
#pragma once

#include "platform/sound/SoundBank.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace td {

// Interleaved signed 16-bit samples at `sampleRate` with `channels` channels, of
// RecipeLength(recipe) seconds (SoundRecipe.h). Values outside their bounds are
// brought into them first, so no recipe makes more than about 17 s of sound.
// Synthesis checks `cancel` as it goes and returns nothing once it is set, so a
// worker can be stopped in the middle of a long sound.
std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& recipe, int sampleRate, int channels,
                                      const std::atomic<bool>* cancel = nullptr);

}  // namespace td
