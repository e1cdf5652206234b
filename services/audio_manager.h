// audio_manager.h: plays the game's named sounds and its music through the device's audio
// output, and obeys the music switch. A sound asked for again in the frame it already started
// in is not started twice: ten coins landing together chink once.
#pragma once
#include "engine/object.h"
#include "engine/single_instance.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class AudioManager : public eng::Component, public eng::SingleInstance<AudioManager> {
public:

    // Plays a named sound effect once ("Lifting", "BuyItem", "btnSell", "Money").
    void Play(std::string_view soundName);
    // Starts the music loop when the music switch is on.
    void PlayBGMusic();
    // Silences the music.
    void Mute();

    void Awake() override;
    void OnDestroy() override;

private:
    int musicVoice_ = 0;
    // The sounds started in the current frame (their names' hashes).
    static constexpr int kSoundsPerFrame = 16;
    uint64_t soundFrame_ = 0;
    int soundsThisFrame_ = 0;
    size_t soundHashes_[kSoundsPerFrame] = {};
};
