/*
 * Starts and stops voices on the device's audio output, and keeps in each sound entry the voice it
 * last started on. Effects and music both start through StartSound, while stopping, muting and
 * asking for the current track read the stored voice back. The music runs as one task that looks
 * once a frame whether its track has ended. The output is fetched afresh at each use and may be
 * null.
 */
#include "services/audio_manager.h"

#include "core/game_config.h"
#include "engine/services.h"
#include "engine/world.h"

namespace {
eng::AudioOutput* Output() { return eng::CurrentServices().audio; }
} // namespace

void AudioManager::Awake() { ClaimInstance(); }

void AudioManager::OnDestroy() { ReleaseInstance(); }

// Before a GameConfig exists, the sound counts as on.
bool AudioManager::SoundOn() { return !GameConfig::Instance || GameConfig::Instance->IsMusicOn; }

void AudioManager::StartSound(Sound& sound) {
    eng::AudioOutput* out = Output();
    if (!out) return;
    const uint64_t frame = world().clock().frameCount;
    if (sound.source && out->IsPlaying(sound.source)) {
        // This test sits inside the playing check, so an entry whose voice is not sounding is
        // started even if it was already tried this frame.
        if (sound.startedFrame == frame) return; // restarted within the frame: the same sound
        out->Stop(sound.source);
    }
    sound.source = out->PlayPitched(sound.clip, sound.volume, sound.pitch, sound.loop);
    sound.startedFrame = frame;
}

void AudioManager::Play(std::string_view name) {
    if (!SoundOn()) return;
    for (Sound& s : sounds)
        if (s.name == name) {
            StartSound(s);
            return;
        }
}

void AudioManager::Stop(std::string_view name) {
    eng::AudioOutput* out = Output();
    for (Sound& s : sounds)
        if (s.name == name) {
            if (out && s.source && out->IsPlaying(s.source)) out->Stop(s.source);
            return;
        }
}

void AudioManager::Mute() {
    eng::AudioOutput* out = Output();
    if (!out) return;
    for (std::vector<Sound>* list : {&sounds, &backgroundSounds})
        for (Sound& s : *list)
            if (s.source && out->IsPlaying(s.source)) out->Stop(s.source);
}

void AudioManager::PlayBGMusic() {
    if (!SoundOn() || backgroundSounds.empty()) return;
    // One playlist at a time: the switch flipped off and on within a frame must not start a second.
    if (musicTask_) StopTask(musicTask_);
    musicTask_ = StartTask(PlayBgMusic());
}

const Sound* AudioManager::PlayingTrack() const {
    const eng::AudioOutput* out = eng::HasCurrentServices() ? Output() : nullptr;
    if (!out) return nullptr;
    for (const Sound& s : backgroundSounds)
        if (s.source && out->IsPlaying(s.source)) return &s;
    return nullptr;
}

eng::Task AudioManager::PlayBgMusic() {
    const auto tracks = static_cast<int32_t>(backgroundSounds.size());
    if (tracks == 0) co_return;
    // The index is a public field, so a value outside the list falls back to the first track.
    if (currentBGMusic < 0 || currentBGMusic >= tracks) currentBGMusic = 0;
    StartSound(backgroundSounds[static_cast<size_t>(currentBGMusic)]);
    co_await eng::NextFrame{};
    // Leaving this loop silences nothing: the current voice plays on until Mute stops it or it
    // ends.
    while (SoundOn() && !backgroundSounds.empty()) {
        eng::AudioOutput* out = Output();
        // The list may have shrunk during the wait, so the index is checked again before use.
        if (currentBGMusic >= static_cast<int32_t>(backgroundSounds.size())) currentBGMusic = 0;
        const Sound& track = backgroundSounds[static_cast<size_t>(currentBGMusic)];
        if (!out || !out->IsPlaying(track.source)) {
            // With three tracks, 2 leads to (2 + 1) % 3 = 0; a single track leads back to itself
            // and repeats.
            currentBGMusic = (currentBGMusic + 1) % static_cast<int32_t>(backgroundSounds.size());
            StartSound(backgroundSounds[static_cast<size_t>(currentBGMusic)]);
        }
        // A frame passes after a track change too: a track that cannot play (an unknown clip, no
        // device) moves the playlist on once a frame instead of spinning within one.
        co_await eng::NextFrame{};
    }
    // With the handle cleared, a later PlayBGMusic finds no old task to stop.
    musicTask_ = {};
}
