// mixer_output.h: the game's audio output (eng::AudioOutput) over the mixer, shared by the
// desktop and web backends; the backend owns the device that pulls Mixer::Mix.
#pragma once
#include "engine/services.h"
#include "engine/services_headless.h"
#include "platform/audio/mixer.h"

namespace audio {

class MixerOutput final : public eng::AudioOutput {
public:
    explicit MixerOutput(Mixer& mixer) : mixer_(mixer) {}
    int Play(std::string_view clip, float volume, bool loop) override { return PlayPitched(clip, volume, 1, loop); }
    int PlayPitched(std::string_view clip, float volume, float pitch, bool loop) override {
        if (timeline) timeline->Add("sound", clip);
        return mixer_.Play(clip, volume, loop, pitch);
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    bool IsPlaying(int voice) const override { return mixer_.IsPlaying(voice); }
    void SetMuted(bool muted) override { mixer_.SetMuted(muted); }
    eng::EventTimeline* timeline = nullptr; // also told of each clip played when set

private:
    Mixer& mixer_;
};

} // namespace audio
