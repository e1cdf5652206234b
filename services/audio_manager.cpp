#include "services/audio_manager.h"

#include "core/game_config.h"
#include "engine/services.h"
#include "engine/world.h"

#include <functional>

void AudioManager::Awake() { ClaimInstance(); }

void AudioManager::OnDestroy() { ReleaseInstance(); }

void AudioManager::Play(std::string_view soundName) {
    eng::AudioOutput* out = eng::CurrentServices().audio;
    if (!out) return;
    const uint64_t frame = world().clock().frameCount;
    if (frame != soundFrame_) {
        soundFrame_ = frame;
        soundsThisFrame_ = 0;
    }
    const size_t hash = std::hash<std::string_view>{}(soundName);
    for (int i = 0; i < soundsThisFrame_; ++i)
        if (soundHashes_[i] == hash) return; // already sounding from this frame
    if (soundsThisFrame_ < kSoundsPerFrame) soundHashes_[soundsThisFrame_++] = hash;
    out->Play(soundName, 1.0f, false);
}

void AudioManager::PlayBGMusic() {
    eng::AudioOutput* out = eng::CurrentServices().audio;
    if (!out || (GameConfig::Instance && !GameConfig::Instance->IsMusicOn)) return;
    out->SetMuted(false);
    if (!musicVoice_ || !out->IsPlaying(musicVoice_)) musicVoice_ = out->Play("Music", 0.6f, true);
}

void AudioManager::Mute() {
    eng::AudioOutput* out = eng::CurrentServices().audio;
    if (!out) return;
    if (musicVoice_) out->Stop(musicVoice_);
    musicVoice_ = 0;
}
