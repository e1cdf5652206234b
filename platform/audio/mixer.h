// mixer.h: the game's own sound mixer. Named clips of float PCM at 48 kHz play on a fixed set of
// voices; Mix() is called from the audio device's callback (SDL on the desktop, an OpenAL stream
// on the web) while the game thread starts and stops voices. One short mutex guards the voices;
// the callback never allocates.
#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

inline constexpr int kSampleRate = 48000;

// A sound: interleaved samples, one or two channels, kSampleRate frames per second.
struct Clip {
    int channels = 1;
    std::vector<float> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A long sound made while it plays rather than held whole (the music): any run of its mono frames
// on request, the same frames whatever order and size the runs come in.
class Stream {
public:
    virtual ~Stream() = default;
    virtual size_t Frames() const = 0;
    // Writes frames [from, from + count) of the sound to out; from + count <= Frames().
    virtual void Render(size_t from, float* out, size_t count) const = 0;
};

class Mixer {
public:
    static constexpr int kMaxVoices = 32;
    // A stopped voice fades out over this many frames (5 ms) so it ends without a click.
    static constexpr int kFadeFrames = 240;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Adds a clip under a new name. Refuses (false) an empty clip, one that is not mono or
    // stereo, and a name already taken (voices may be playing the clip that holds it).
    bool AddClip(std::string name, Clip clip);
    // Adds a clip that is made the first time it is played (on the thread that plays it, never
    // on the audio device's): a long clip then costs nothing until it is wanted. The same
    // refusals as AddClip; a maker that gives a clip AddClip refuses leaves the name silent.
    bool AddClipMaker(std::string name, std::function<Clip()> make);
    bool HasClip(std::string_view name) const;
    // Whether a maker still waits to make the clip of that name.
    bool WaitsToMake(std::string_view name) const;
    // Gives a waiting maker's name the clip it would make, made elsewhere (a part at a time);
    // the maker is dropped. False, and nothing changes, when no maker waits under the name or
    // AddClip would refuse the clip.
    bool AddMadeClip(std::string name, Clip clip);
    // The same for a sound of several takes (AddTakes), made the first time it is played or
    // given made elsewhere by AddMadeTakes.
    bool AddTakesMaker(std::string name, std::function<std::vector<Clip>()> make, float pitchSpread);
    bool AddMadeTakes(std::string name, std::vector<Clip> takes);
    // Adds a sound of several takes: each play picks one at random (never the one just played
    // when there are others) at a pitch up to `pitchSpread` above or below the one asked for,
    // so a sound heard again and again never sounds quite the same. The same refusals as
    // AddClip, for any take.
    bool AddTakes(std::string name, std::vector<Clip> takes, float pitchSpread);
    // The random choices of takes and pitches start from this seed (a fixed one by default): the
    // same plays give the same sound on every run.
    void SetSeed(uint32_t seed);

    // Adds a stream under a new name. It plays like a clip (at pitch 1 always), from frames made
    // ahead into a ring of `aheadFrames` (rounded up to whole blocks) by FillStreams, on the
    // game's thread: the audio device only copies. While it is not playing its ring holds its
    // first frames, so it starts at once. Refuses a stream of no frames and a name taken.
    bool AddStream(std::string name, std::shared_ptr<const Stream> stream, size_t aheadFrames);
    static constexpr size_t kStreamBlock = 512; // frames made at a time
    // Makes the streams' frames ahead, a block at a time, the stream that is playing first, until
    // every ring is full or the deadline has passed (at least one block while one has room).
    // Answers whether a ring still has room. Call it from the thread that plays the sounds.
    bool FillStreams(std::chrono::steady_clock::time_point deadline);

    // Starts a clip on a free voice and answers the voice's id (never 0), or 0 when the clip is
    // unknown. When every voice is busy the oldest one-shot voice makes room; 0 when all loop.
    // A pitch other than 1 plays the clip faster or slower (kept within kMinPitch..kMaxPitch;
    // one that is not a number plays at 1).
    int Play(std::string_view clip, float volume, bool loop, float pitch = 1);
    static constexpr float kMinPitch = 0.0625f, kMaxPitch = 16;
    // Fades the voice out; from now on it no longer counts as playing. Unknown ids are ignored.
    void Stop(int voice);
    void StopAll();
    // A voice plays until it is stopped or, when it does not loop, its clip has ended.
    bool IsPlaying(int voice) const;
    // Silences the output (voices go on advancing underneath); fades in and out quickly.
    void SetMuted(bool muted);
    bool Muted() const;
    int PlayingVoices() const;

    // Writes `frames` frames of `channels` interleaved channels to out (overwriting it). Mono clips
    // go to every channel; stereo clips to the first two (averaged for a mono output). The sum
    // passes a soft limiter, so every sample stays within [-1, 1]. Allocation-free.
    void Mix(float* out, int frames, int channels);
    // Moves every voice on by `frames` frames without making sound: keeps one-shot voices ending
    // on time while no audio device is open.
    void Advance(int frames);

private:
    // A stream's ring: frames [readyFrom, readyTo) of the stream, counted on past its end when it
    // loops, are ready at their index modulo the ring's size.
    struct StreamRing {
        std::shared_ptr<const Stream> source;
        std::vector<float> ring;
        size_t readyFrom = 0, readyTo = 0;
    };
    // A sound by name: one clip, or several takes.
    struct Sound {
        std::vector<std::unique_ptr<const Clip>> takes;
        float pitchSpread = 0;
        size_t lastTake = 0;
    };
    struct Voice {
        int id = 0; // 0: free
        const Clip* clip = nullptr;
        StreamRing* stream = nullptr; // instead of a clip
        double position = 0; // next frame of the clip, between frames at a pitch other than 1
        double step = 1;     // frames of the clip per frame of output: the pitch
        float volume = 1;
        bool loop = false;
        bool stopping = false;
        int fadeLeft = 0; // frames of fade-out still to play while stopping
    };
    void MixVoice(Voice& v, float* out, int frames, int channels);
    void MixStreamVoice(Voice& v, float* out, int frames, int channels);
    static bool FadeStep(Voice& v, float& gain);
    bool NameTaken(std::string_view name) const;
    float NextRandom(); // in [0, 1)
    // Makes the clip of that name if it is still waiting for its maker.
    void MakeClip(std::string_view name);
    Voice* FindVoice(int id);
    const Voice* FindVoice(int id) const;

    mutable std::mutex mutex_;
    std::map<std::string, Sound, std::less<>> clips_;
    std::map<std::string, std::unique_ptr<StreamRing>, std::less<>> streams_;
    uint32_t random_ = 0x2545F491u;
    struct Maker {
        std::function<std::vector<Clip>()> make;
        float pitchSpread = 0;
    };
    std::map<std::string, Maker, std::less<>> makers_;
    // Adds takes under a name a maker held; under the lock.
    bool AddTakesLocked(std::string name, std::vector<Clip> takes, float pitchSpread);
    std::array<Voice, kMaxVoices> voices_{};
    int nextId_ = 1;
    bool muted_ = false;
    float masterGain_ = 1; // follows the mute switch over a few milliseconds
};

// The limiter's curve: unchanged up to 0.9 in magnitude, then bending smoothly towards 1.
float SoftClip(float x);

} // namespace audio
