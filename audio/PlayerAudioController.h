// The sound set of a player (and of practice objects): plain holder of sound
// events, posted by the battle components on the object they name.
#pragma once

#include "platform/core/Component.h"
#include "platform/sound/SoundEngine.h"

namespace td {

class PlayerAudioController : public Component {
public:
    SoundEvent Play_Blaster_Low;
    SoundEvent Play_Blaster_Med;
    SoundEvent Play_Blaster_High;
    SoundEvent Play_Player_LowHit;
    SoundEvent Play_Player_MedHit;
    SoundEvent Play_Player_HighHit;
    SoundEvent Play_ChargeUp_High;
    SoundEvent Play_Player_Death;
    SoundEvent Play_Shield_Riccochet;
    SoundEvent Play_Player_Gold_Hit;
    SoundEvent Play_Player_Gold_Hit_Training;
    SoundEvent Play_DummySound1;
    SoundEvent Play_DummySound2;
    SoundEvent Play_Bingbong;

    // Every field set to the event of its own name (the battle scenes' sound set).
    void UseDefaultEvents();
};

}  // namespace td
