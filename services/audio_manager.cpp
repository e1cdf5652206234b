#include "services/audio_manager.h"

#include "core/game_config.h"
#include "engine/services.h"

void AudioManager::Awake() { ClaimInstance(); }

void AudioManager::OnDestroy() { ReleaseInstance(); }

void AudioManager::Play(std::string_view soundName) {
    if (eng::AudioOutput* out = eng::CurrentServices().audio) out->Play(soundName, 1.0f, false);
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
