// sdl_audio.cpp: opening the SDL audio device over the mixer.
#include "platform/sdl/sdl_audio.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace desktop {

namespace {
constexpr int kChannels = 2;

#if defined(__linux__)
// ALSA writes its own error lines to the terminal while SDL looks for a sound card ("cannot find
// card '0'" and eight more on a machine without one). The game says what matters in one line, so
// ALSA's lines are switched off: SDL loads the same libasound, which keeps one error handler.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return; // no ALSA: nothing to silence
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    // The library stays loaded for SDL; the handle is not closed.
}
#else
void SilenceAlsa() {}
#endif
} // namespace

void AudioDevice::Pull(void* mixer, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
    static_cast<audio::Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames, kChannels);
}

bool AudioDevice::Open(audio::Mixer& mixer, std::string* reason) {
    Close();
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024; // about 21 ms: short enough for a tap's sound to feel immediate
    want.callback = &AudioDevice::Pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (reason) *reason = SDL_GetError();
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

} // namespace desktop
