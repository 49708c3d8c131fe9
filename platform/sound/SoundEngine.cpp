/*
 * Records sound events instead of playing them: a post is checked against the bank, if one is set,
 * then given an id and stored with its emitter's name and the frame. Stops are recorded too. No
 * sound ends by itself here, so an id counts as playing until it is stopped.
 */
#include "platform/sound/SoundEngine.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/sound/SoundBank.h"

#include <algorithm>

namespace td {

RecordingSoundEngine::RecordingSoundEngine(LogBook& log, const GameTime& time, std::shared_ptr<const SoundBank> bank)
    : log_(log), time_(time), bank_(std::move(bank)) {}

PlayingId RecordingSoundEngine::PostEvent(std::string_view eventName, const GameObject* emitter) {
    if (bank_ && !bank_->Has(eventName)) {
        // A bank that could not be read was reported once already; its names are not.
        if (!bank_->failed() && warned_.insert(std::string(eventName)).second)
            log_.Warning("Sound event '" + std::string(eventName) + "' is not in the sound bank.");
        return 0;
    }
    // Ids start at 1, leaving 0 to mean that nothing was posted.
    PlayingId id = nextId_++;
    posts_.push_back({std::string(eventName), emitter ? emitter->name : std::string(), time_.frameCount, id});
    playing_.insert(id);
    return id;
}

void RecordingSoundEngine::StopPlayingID(PlayingId id) {
    stopped_.push_back(id);
    playing_.erase(id);
}

void RecordingSoundEngine::StopAll() {
    ++stopAllCount_;
    playing_.clear();
}

bool RecordingSoundEngine::IsPlaying(PlayingId id) const { return playing_.count(id) > 0; }

int RecordingSoundEngine::CountPosts(std::string_view eventName) const {
    return static_cast<int>(std::count_if(posts_.begin(), posts_.end(), [&](const Post& p) { return p.eventName == eventName; }));
}

// Playing ids, the next id and the names already warned about are kept.
void RecordingSoundEngine::ClearRecord() {
    posts_.clear();
    stopped_.clear();
    stopAllCount_ = 0;
}

}  // namespace td
