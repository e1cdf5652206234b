// audio_state.h: the sound's part of the script driver's state object.
#pragma once
#include "services/audio_manager.h"

#include <nlohmann/json.hpp>

namespace host {

// The name of the music track sounding now, or null (sound off, or no track playing).
inline nlohmann::json MusicStateJson() {
    const AudioManager* audio = AudioManager::Instance;
    const Sound* track = audio ? audio->PlayingTrack() : nullptr;
    return track ? nlohmann::json(track->name) : nlohmann::json(nullptr);
}

} // namespace host
