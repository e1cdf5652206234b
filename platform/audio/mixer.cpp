// mixer.cpp: voices, the mix and the limiter.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace audio {

// Turns named clips and streams into one output buffer, and keeps the pool of voices that play
// them. A name is registered as ready takes, as a maker run at first play, or as a stream; Play
// binds a voice to one of them, and Mix sums the voices, then applies the mute ramp and the
// limiter. Stream audio passes through a ring: FillStreams renders blocks ahead of the reader,
// MixStreamVoice consumes them. The registries, voices and ring bounds are shared under mutex_,
// while makers and stream rendering run outside it. Advance moves voices on in time without
// producing sound.
float SoftClip(float x) {
    // Up to the knee a sample passes unchanged; above it tanh squeezes the excess into the last
    // 0.1. An input of 1.0 gives 0.9 + 0.1 * tanh(1), about 0.976, and infinity gives 1.0. The
    // curve leaves the knee with slope 1, so there is no audible corner.
    constexpr float kKnee = 0.9f;
    if (std::isnan(x)) return 0;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return std::copysign(std::min(bent, 1.0f), x);
}

namespace {
bool UsableClip(const Clip& clip) {
    // The channel test must come first: it keeps a channel count of 0 from reaching the modulo.
    // The last test refuses a stereo clip that ends in half a frame.
    return (clip.channels == 1 || clip.channels == 2) && !clip.samples.empty() &&
           clip.samples.size() % static_cast<size_t>(clip.channels) == 0;
}

// The clip as the mixer keeps it (a damaged sample must not poison the whole mix); nullptr for
// one it cannot play.
std::unique_ptr<const Clip> Stored(Clip clip) {
    if (!UsableClip(clip)) return nullptr;
    for (float& s : clip.samples)
        if (!std::isfinite(s)) s = 0;
    return std::make_unique<const Clip>(std::move(clip));
}
} // namespace

// Takes no lock itself, so callers must hold mutex_. A name is unique across clips, makers and
// streams together, which lets Play look it up without ambiguity.
bool Mixer::NameTaken(std::string_view name) const {
    return clips_.find(name) != clips_.end() || makers_.find(name) != makers_.end() || streams_.find(name) != streams_.end();
}

bool Mixer::AddClip(std::string name, Clip clip) {
    std::vector<Clip> one;
    one.push_back(std::move(clip));
    return AddTakes(std::move(name), std::move(one), 0);
}

bool Mixer::AddTakes(std::string name, std::vector<Clip> takes, float pitchSpread) {
    std::lock_guard lock(mutex_);
    if (NameTaken(name)) return false;
    return AddTakesLocked(std::move(name), std::move(takes), pitchSpread);
}

// Expects mutex_ held and the name already checked. The sound enters clips_ only after its last
// take has passed, so one unusable take rejects the whole set and leaves nothing half added.
bool Mixer::AddTakesLocked(std::string name, std::vector<Clip> takes, float pitchSpread) {
    if (takes.empty()) return false;
    Sound sound;
    for (Clip& take : takes) {
        auto stored = Stored(std::move(take));
        if (!stored) return false;
        // Voices keep raw pointers to these clips. As each take sits behind its own pointer, its
        // address stays the same when the Sound is moved into the map.
        sound.takes.push_back(std::move(stored));
    }
    // Capped at 0.5, the random factor in Play stays between 0.5 and 1.5, so a voice's step can't
    // reach zero or turn negative.
    sound.pitchSpread = std::isfinite(pitchSpread) ? std::clamp(pitchSpread, 0.0f, 0.5f) : 0.0f;
    return clips_.emplace(std::move(name), std::move(sound)).second;
}

void Mixer::SetSeed(uint32_t seed) {
    std::lock_guard lock(mutex_);
    // The shifts and xors in NextRandom would turn a state of 0 into 0 forever, so a zero seed is
    // replaced.
    random_ = seed != 0 ? seed : 0x2545F491u;
}

// A xorshift step, called with mutex_ held. The top 24 bits, which a float holds exactly, are
// scaled by 2^-24, so the result is at least 0 and below 1.
float Mixer::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

bool Mixer::AddClipMaker(std::string name, std::function<Clip()> make) {
    // Tested here because the lambda below is never empty, even around an empty function, and so
    // would pass the test in AddTakesMaker.
    if (!make) return false;
    return AddTakesMaker(
        std::move(name),
        [make = std::move(make)] {
            std::vector<Clip> one;
            one.push_back(make());
            return one;
        },
        0);
}

bool Mixer::AddTakesMaker(std::string name, std::function<std::vector<Clip>()> make, float pitchSpread) {
    if (!make) return false;
    std::lock_guard lock(mutex_);
    if (NameTaken(name)) return false;
    return makers_.emplace(std::move(name), Maker{std::move(make), pitchSpread}).second;
}

// Must be called without mutex_, which it takes itself. The maker is moved out and erased under
// the lock, so a second caller finds nothing and it runs once. The key is copied first, as erasing
// destroys the entry that holds it.
void Mixer::MakeClip(std::string_view name) {
    Maker maker;
    std::string key;
    {
        std::lock_guard lock(mutex_);
        auto it = makers_.find(name);
        if (it == makers_.end()) return;
        key = it->first;
        maker = std::move(it->second);
        makers_.erase(it);
    }
    // Made outside the lock: the audio device keeps mixing meanwhile.
    AddTakes(std::move(key), maker.make(), maker.pitchSpread);
}

bool Mixer::WaitsToMake(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return makers_.find(name) != makers_.end();
}

bool Mixer::AddMadeClip(std::string name, Clip clip) {
    std::vector<Clip> one;
    one.push_back(std::move(clip));
    return AddMadeTakes(std::move(name), std::move(one));
}

// Hands over takes made elsewhere in place of running the maker, and keeps the maker's pitch
// spread. False if the maker is gone, for instance because Play has run it already; the takes are
// then dropped.
bool Mixer::AddMadeTakes(std::string name, std::vector<Clip> takes) {
    // Checked before the maker is erased: refused takes leave it in place, and the sound can still
    // be made at its first play.
    for (const Clip& take : takes)
        if (!UsableClip(take)) return false;
    std::lock_guard lock(mutex_);
    auto maker = makers_.find(name);
    if (maker == makers_.end() || takes.empty()) return false;
    const float spread = maker->second.pitchSpread;
    makers_.erase(maker);
    return AddTakesLocked(std::move(name), std::move(takes), spread);
}

// True also for a sound whose maker has not run yet; WaitsToMake tells the two apart.
bool Mixer::HasClip(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return NameTaken(name);
}

bool Mixer::AddStream(std::string name, std::shared_ptr<const Stream> stream, size_t aheadFrames) {
    if (!stream || stream->Frames() == 0) return false;
    auto ring = std::make_unique<StreamRing>();
    ring->source = std::move(stream);
    // Rounded up to whole blocks, and at least two, so one can be filled while another plays. Were
    // kStreamBlock 1000, asking for 2500 frames would give 3 blocks, a ring of 3000.
    const size_t blocks = std::max<size_t>(2, (aheadFrames + kStreamBlock - 1) / kStreamBlock);
    ring->ring.assign(blocks * kStreamBlock, 0.0f);
    std::lock_guard lock(mutex_);
    if (NameTaken(name)) return false;
    return streams_.emplace(std::move(name), std::move(ring)).second;
}

// Renders one block per pass, for the stream chosen under the lock. The deadline is looked at
// after a block, so one that has already passed still yields a block if there is room. False means
// that no stream had room.
bool Mixer::FillStreams(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        StreamRing* pick = nullptr;
        size_t from = 0, count = 0;
        bool room = false;
        {
            std::lock_guard lock(mutex_);
            int pickRank = 0;
            for (auto& entry : streams_) {
                StreamRing& s = *entry.second;
                const Voice* reader = nullptr;
                for (const Voice& v : voices_)
                    if (v.id != 0 && v.stream == &s) reader = &v;
                // Positions, readyFrom and readyTo count frames from the stream's start and run on
                // past its end when looping. Frames from readyFrom up to readyTo are in the ring,
                // each at its number modulo the ring's size.
                const size_t total = s.source->Frames();
                size_t limit = total; // made up to here
                if (!reader) {
                    // Ready for its next start: its first frames.
                    if (s.readyFrom != 0) s.readyFrom = s.readyTo = 0;
                } else {
                    const size_t at = static_cast<size_t>(reader->position);
                    // Happens when Advance moves the voice past what was made. Going back to a
                    // block boundary keeps the next block in one piece inside the ring: with
                    // blocks of 1000, position 2500 restarts at 2000.
                    if (at > s.readyTo) s.readyFrom = s.readyTo = at - at % kStreamBlock; // moved on unheard
                    else s.readyFrom = std::max(s.readyFrom, at);
                    // A looping reader has no last frame, so rendering carries on past the end and
                    // wraps below.
                    limit = reader->loop ? SIZE_MAX : total;
                }
                const size_t free = s.ring.size() - (s.readyTo - s.readyFrom);
                // Waits for a whole block of space, since a smaller gap would let the write run
                // over frames not yet played.
                if (free < kStreamBlock || s.readyTo >= limit) continue;
                room = true;
                const int rank = reader ? 2 : 1; // the one playing first
                if (rank > pickRank) {
                    pickRank = rank;
                    pick = &s;
                    from = s.readyTo;
                    count = std::min(kStreamBlock, limit - s.readyTo);
                }
            }
        }
        if (!pick) return room;
        // Made outside the lock (the device plays on meanwhile) into frames no voice reads.
        float* out = &pick->ring[from % pick->ring.size()];
        const size_t total = pick->source->Frames();
        for (size_t done = 0; done < count;) {
            // Splits a block that crosses the stream's end. With 10000 frames in all, from 9600
            // and count 1000, it renders 400 frames at 9600, then 600 at 0.
            const size_t at = (from + done) % total;
            const size_t run = std::min(count - done, total - at);
            pick->source->Render(at, out + done, run);
            done += run;
        }
        {
            std::lock_guard lock(mutex_);
            // Play may have started the stream over, or the reader jumped ahead, during rendering.
            // readyTo has then moved, and the block is left unannounced rather than passed off as
            // frames it doesn't hold.
            if (pick->readyTo == from) pick->readyTo = from + count;
        }
        if (std::chrono::steady_clock::now() >= deadline) return true;
    }
}

Mixer::Voice* Mixer::FindVoice(int id) {
    // Id 0 marks a free slot, so without this test looking up 0 would return an unused voice.
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::FindVoice(int id) const { return const_cast<Mixer*>(this)->FindVoice(id); }

int Mixer::Play(std::string_view clip, float volume, bool loop, float pitch) {
    // Comes before the lock because MakeClip takes mutex_ itself. A sound not made ahead is
    // therefore made during this call.
    MakeClip(clip);
    std::lock_guard lock(mutex_);
    const Clip* take = nullptr;
    StreamRing* stream = nullptr;
    float spread = 0;
    if (auto it = clips_.find(clip); it != clips_.end()) {
        Sound& sound = it->second;
        size_t pickTake = 0;
        if (sound.takes.size() > 1) {
            // Any take but the last one heard.
            pickTake = static_cast<size_t>(NextRandom() * static_cast<float>(sound.takes.size() - 1));
            // Draws from one take fewer than there are, then steps over the last one heard. With 5
            // takes and lastTake 2, a random 0.6 gives 2, which becomes 3; a draw of 1 stays 1.
            pickTake = std::min(pickTake, sound.takes.size() - 2);
            if (pickTake >= sound.lastTake) ++pickTake;
        }
        sound.lastTake = pickTake;
        take = sound.takes[pickTake].get();
        spread = sound.pitchSpread;
    } else if (auto st = streams_.find(clip); st != streams_.end()) {
        stream = st->second.get();
        // A stream has one reader: one still fading out is cut short, and the stream starts over.
        for (Voice& v : voices_)
            if (v.id != 0 && v.stream == stream) v = Voice{};
        // If readyFrom is still 0, the opening frames are in the ring and are kept, so the stream
        // can sound at once.
        if (stream->readyFrom != 0) stream->readyFrom = stream->readyTo = 0;
    } else {
        return 0;
    }
    // A free voice, else one already fading out, else the oldest one-shot.
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.id == 0) {
            slot = &v;
            break;
        }
    // Ids rise with each start, so the lowest id is the oldest voice.
    if (!slot)
        for (Voice& v : voices_)
            if (v.stopping && (!slot || v.id < slot->id)) slot = &v;
    if (!slot)
        for (Voice& v : voices_)
            if (!v.loop && (!slot || v.id < slot->id)) slot = &v;
    // Every voice is a loop still playing. Loops are not cut off for a new sound, so the call
    // answers 0, which is never a playing voice's id.
    if (!slot) return 0;
    *slot = Voice{};
    slot->id = nextId_++;
    slot->clip = take;
    slot->stream = stream;
    // A volume that is not finite, or is negative, plays silent. There is no upper bound here; the
    // limiter in Mix deals with loud sums.
    slot->volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
    slot->loop = loop;
    if (stream) {
        // Streams ignore pitch and spread: the ring is read one whole frame at a time.
        slot->step = 1;
    } else {
        double step = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
        // Maps the random number from 0..1 to -1..1. With a spread of 0.04, a draw of 0.75 gives
        // 0.5 and multiplies the step by 1.02.
        if (spread > 0) step *= 1.0 + static_cast<double>(spread) * (2.0 * static_cast<double>(NextRandom()) - 1.0);
        slot->step = step;
    }
    return slot->id;
}

void Mixer::Stop(int voice) {
    std::lock_guard lock(mutex_);
    // A voice already fading is left alone; setting fadeLeft again would jump its gain back up and
    // prolong the sound.
    if (Voice* v = FindVoice(voice); v && !v->stopping) {
        v->stopping = true;
        v->fadeLeft = kFadeFrames;
    }
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id != 0 && !v.stopping) {
            v.stopping = true;
            v.fadeLeft = kFadeFrames;
        }
}

// A fading voice counts as not playing, though it is still heard for up to kFadeFrames frames.
bool Mixer::IsPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(voice);
    return v && !v->stopping;
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

int Mixer::PlayingVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.id != 0 && !v.stopping; }));
}

// A stopping voice's gain this frame, fading out over kFadeFrames; false (and the voice freed) once
// the fade is over.
bool Mixer::FadeStep(Voice& v, float& gain) {
    if (!v.stopping) return true;
    if (v.fadeLeft <= 0) {
        v = Voice{};
        return false;
    }
    // The first fading frame keeps full gain and the last has 1/kFadeFrames of it, so the sound
    // ends without a click.
    gain *= static_cast<float>(v.fadeLeft) / static_cast<float>(kFadeFrames);
    --v.fadeLeft;
    return true;
}

void Mixer::MixStreamVoice(Voice& v, float* out, int frames, int channels) {
    StreamRing& s = *v.stream;
    const size_t total = s.source->Frames();
    const size_t ringSize = s.ring.size();
    for (int f = 0; f < frames; ++f) {
        const size_t at = static_cast<size_t>(v.position);
        if (!v.loop && at >= total) {
            v = Voice{};
            return;
        }
        float gain = v.volume;
        // Runs before the test for missing frames, so a stopped voice fades out and frees its slot
        // even when nothing more is rendered.
        if (!FadeStep(v, gain)) return;
        // A frame not made yet: the voice waits for it (silent) rather than skipping music.
        if (at < s.readyFrom || at >= s.readyTo) continue;
        const float sample = s.ring[at % ringSize] * gain;
        // Not wrapped at the end for a loop: FillStreams counts in the same unwrapped frames.
        v.position += 1;
        float* o = out + static_cast<size_t>(f) * static_cast<size_t>(channels);
        if (channels == 1) {
            o[0] += sample;
        } else {
            o[0] += sample;
            o[1] += sample;
        }
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames, int channels) {
    if (v.stream) {
        MixStreamVoice(v, out, frames, channels);
        return;
    }
    const Clip& clip = *v.clip;
    const size_t total = clip.Frames();
    const double end = static_cast<double>(total);
    const size_t step = static_cast<size_t>(clip.channels);
    for (int f = 0; f < frames; ++f) {
        // Tested before the read, so the index below stays inside the clip. A step may overshoot
        // the end, and fmod keeps the excess: in a clip of 100 frames, 100.5 becomes 0.5, and the
        // loop holds its timing.
        if (v.position >= end) {
            if (!v.loop) {
                v = Voice{};
                return;
            }
            v.position = std::fmod(v.position, end);
        }
        float gain = v.volume;
        if (!FadeStep(v, gain)) return;
        // Between two frames of the clip (at pitch 1 always on one): the line between them.
        const size_t at = static_cast<size_t>(v.position);
        // The last frame blends into the first when looping, which joins the seam, and otherwise
        // into itself.
        const size_t next = at + 1 < total ? at + 1 : (v.loop ? 0 : at);
        // The fraction between the two frames: at position 10.25, samples 0.2 and 0.6 give 0.2 +
        // 0.4 * 0.25 = 0.3.
        const float t = static_cast<float>(v.position - static_cast<double>(at));
        const float* s = &clip.samples[at * step];
        const float* n = &clip.samples[next * step];
        const float left = s[0] + (n[0] - s[0]) * t;
        const float right = step == 2 ? s[1] + (n[1] - s[1]) * t : left;
        v.position += v.step;
        float* o = out + static_cast<size_t>(f) * static_cast<size_t>(channels);
        if (channels == 1) {
            // The mean of both sides; a mono clip has left equal to right and keeps its level.
            o[0] += 0.5f * (left + right) * gain;
        } else {
            // Output channels beyond the second keep the zeros Mix wrote.
            o[0] += left * gain;
            o[1] += right * gain;
        }
    }
}

void Mixer::Mix(float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    // Voices add to the buffer, so it must start at zero; with no voice playing it stays silent.
    std::fill(out, out + count, 0.0f);
    bool muted;
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_)
            if (v.id != 0) MixVoice(v, out, frames, channels);
        muted = muted_;
    }
    // The master gain is the callback's alone, so the limiter runs outside the lock.
    const float target = muted ? 0.0f : 1.0f;
    // Muting and unmuting take kFadeFrames frames, with the gain carried over between calls.
    // Voices move on while muted, so unmuting picks the sound up further along.
    const float ramp = 1.0f / static_cast<float>(kFadeFrames);
    for (int f = 0; f < frames; ++f) {
        if (masterGain_ < target) masterGain_ = std::min(target, masterGain_ + ramp);
        else if (masterGain_ > target) masterGain_ = std::max(target, masterGain_ - ramp);
        float* o = out + static_cast<size_t>(f) * static_cast<size_t>(channels);
        for (int c = 0; c < channels; ++c) o[c] = SoftClip(o[c] * masterGain_);
    }
}

void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        if (v.stopping) {
            // Only the fade is counted for a stopping voice; its position no longer matters, as it
            // is freed when the fade ends.
            v.fadeLeft -= frames;
            if (v.fadeLeft <= 0) v = Voice{};
            continue;
        }
        const double total = static_cast<double>(v.stream ? v.stream->source->Frames() : v.clip->Frames());
        v.position += static_cast<double>(frames) * v.step;
        if (v.stream) {
            // A looping stream's position grows without wrapping, as in MixStreamVoice. It moves
            // whether or not the frames were made, and FillStreams catches up with it.
            if (!v.loop && v.position >= total) v = Voice{};
            continue;
        }
        if (v.position >= total) {
            if (v.loop) v.position = std::fmod(v.position, total);
            else v = Voice{};
        }
    }
}

} // namespace audio
