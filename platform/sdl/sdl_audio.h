// sdl_audio.h: the desktop's sound device: SDL pulls the mixer from its audio thread.
#pragma once
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <string>

namespace desktop {

class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { Close(); }

    // Opens the default output (48 kHz float stereo; SDL converts for the hardware) and starts
    // pulling the mixer. false with SDL's reason when no device opens.
    bool Open(audio::Mixer& mixer, std::string* reason);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    // Holds the sound while the game is in the background.
    void SetPaused(bool paused) {
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

private:
    static void Pull(void* mixer, Uint8* stream, int bytes);
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

} // namespace desktop
