/*
 * Fills a player's sound set by giving each field the event name that matches it, overwriting what
 * was there. Components that post from these fields, such as the shield hit in BulletScript,
 * depend on this or on other setup having run first.
 */
#include "audio/PlayerAudioController.h"

namespace td {

void PlayerAudioController::UseDefaultEvents() {
    Play_Blaster_Low = "Play_Blaster_Low";
    Play_Blaster_Med = "Play_Blaster_Med";
    Play_Blaster_High = "Play_Blaster_High";
    Play_Player_LowHit = "Play_Player_LowHit";
    Play_Player_MedHit = "Play_Player_MedHit";
    Play_Player_HighHit = "Play_Player_HighHit";
    Play_ChargeUp_High = "Play_ChargeUp_High";
    Play_Player_Death = "Play_Player_Death";
    Play_Shield_Riccochet = "Play_Shield_Riccochet";
    Play_Player_Gold_Hit = "Play_Player_Gold_Hit";
    Play_Player_Gold_Hit_Training = "Play_Player_Gold_Hit_Training";
    Play_DummySound1 = "Play_DummySound1";
    Play_DummySound2 = "Play_DummySound2";
    Play_Bingbong = "Play_Bingbong";
}

}  // namespace td
