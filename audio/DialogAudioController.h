// Round announcer events of the battle scenes. No behaviour: the winner sequence
// uses this component's object as the emitter of the sudden-death bell.
#pragma once

#include "platform/core/Component.h"
#include "platform/sound/SoundEngine.h"

namespace td {

class DialogAudioController : public Component {
public:
    SoundEvent Play_Round1;
    SoundEvent Play_Round2;
    SoundEvent Play_Round3;
    SoundEvent Play_SuddenDeath;
};

}  // namespace td
