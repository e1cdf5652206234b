// audio_manager.h: plays the game's sound effects by name and its music as an endless playlist,
// through the device's audio output. Both obey the one sound switch (IsMusicOn of GameConfig):
// with it off no effect plays and the music stops. Each sound entry has its own source, so a
// sound asked for again restarts; asked for again in the frame it started in, it is heard once
// (ten coins landing together chink once).
#pragma once
#include "engine/object.h"
#include "engine/single_instance.h"
#include "engine/task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One sound the game can play: a clip of the audio output and how to play it.
struct Sound {
    std::string name; // what the game plays it by
    std::string clip; // the clip's name on the audio output
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    // The voice it last started on (0: none yet). Set by the manager, not configured.
    int source = 0;
    uint64_t startedFrame = 0; // the frame it last started in
};

class AudioManager : public eng::Component, public eng::SingleInstance<AudioManager> {
public:
    // Music tracks, played in order and round again; at least one is needed for music.
    std::vector<Sound> backgroundSounds;
    // Sound effects ("Lifting", "BuyItem", "btnSell", "Money").
    std::vector<Sound> sounds;
    // The track the playlist is on; it stays when the music stops, so the music resumes there.
    int32_t currentBGMusic = 0;

    // Plays the first effect with exactly this name from its beginning, when the sound is on.
    void Play(std::string_view name);
    // Stops the first effect with exactly this name if it is playing, whatever the switch says.
    void Stop(std::string_view name);
    // Stops every effect and every music track that is playing.
    void Mute();
    // Starts the playlist when the sound is on (a playlist already running starts over on its
    // current track).
    void PlayBGMusic();
    // The music track sounding now, or nullptr.
    const Sound* PlayingTrack() const;

    void Awake() override;
    void OnDestroy() override;

private:
    // The playlist: plays the current track, and the next one whenever it has ended, while the
    // sound is on.
    eng::Task PlayBgMusic();
    // Starts a sound from its beginning on its own source.
    void StartSound(Sound& sound);
    static bool SoundOn();
    eng::TaskHandle musicTask_{};
};
