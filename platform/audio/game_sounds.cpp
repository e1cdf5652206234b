// game_sounds.cpp: the recipes of the game's sounds. Each is built from a few sine, saw and
// noise voices with simple envelopes; the noise is our own generator, so a clip is the same on
// every platform and run.
#include "platform/audio/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// A clip to be made in parts: silence, the notes and hits to add to it one by one, then its
// scaling to the loudness `peak` (AddNormalizing).
struct Score {
    Clip clip;
    std::vector<std::function<void(Clip&)>> parts;
    float peak = 1;
};

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;

// xorshift32: white noise in [-1, 1).
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// One-pole low-pass: the cutoff in Hz as a smoothing factor.
float LowPassFactor(double cutoffHz) { return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)); }

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Clip Silence(double seconds, int channels) {
    Clip c;
    c.channels = channels;
    c.samples.assign(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels), 0.0f);
    return c;
}

// Scales the clip so its loudest sample has this magnitude.
void Normalize(Clip& clip, float peak) {
    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    const float k = peak / loudest;
    for (float& s : clip.samples) s *= k;
}

// Adds frames [from, to) of a mono voice into a clip from `start` seconds for `seconds`, panned
// -1 (left) to 1 (right) on a stereo clip. Samples past the end wrap to the start, so a loop stays
// seamless. A voice with state (a filter, a phase) must be given its frames in order.
template <class Voice>
void AddVoiceFrames(Clip& clip, double start, float pan, Voice& voice, size_t from, size_t to) {
    const size_t total = clip.Frames();
    const size_t first = static_cast<size_t>(start * kRate);
    const float left = clip.channels == 2 ? std::sqrt(0.5f * (1 - pan)) : 1.0f;
    const float right = std::sqrt(0.5f * (1 + pan));
    for (size_t i = from; i < to; ++i) {
        const float s = voice(static_cast<double>(i) / kRate);
        const size_t at = (first + i) % total;
        if (clip.channels == 2) {
            clip.samples[at * 2] += s * left;
            clip.samples[at * 2 + 1] += s * right;
        } else {
            clip.samples[at] += s;
        }
    }
}

// The parts that scale a score's clip so its loudest sample has the score's peak magnitude (as
// Normalize does), a second of the clip a part. Added once every note is in.
void AddNormalizing(Score& score) {
    constexpr size_t kSlice = kSampleRate;
    const size_t total = score.clip.samples.size();
    const float peak = score.peak;
    auto loudest = std::make_shared<float>(0.0f);
    for (size_t from = 0; from < total; from += kSlice)
        score.parts.push_back([=](Clip& clip) {
            for (size_t i = from; i < std::min(total, from + kSlice); ++i) *loudest = std::max(*loudest, std::fabs(clip.samples[i]));
        });
    for (size_t from = 0; from < total; from += kSlice)
        score.parts.push_back([=](Clip& clip) {
            if (*loudest <= 0) return;
            const float k = peak / *loudest;
            for (size_t i = from; i < std::min(total, from + kSlice); ++i) clip.samples[i] *= k;
        });
}

// The whole voice at once.
template <class Voice>
void AddVoice(Clip& clip, double start, double seconds, float pan, Voice&& voice) {
    AddVoiceFrames(clip, start, pan, voice, 0, static_cast<size_t>(seconds * kRate));
}

// The voice as parts of a score, a tenth of a second of it each, so no part takes long.
template <class Voice>
void AddVoice(Score& score, double start, double seconds, float pan, Voice&& voice) {
    constexpr size_t kSlice = kSampleRate / 10;
    auto shared = std::make_shared<std::decay_t<Voice>>(std::forward<Voice>(voice));
    const size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t from = 0; from < count; from += kSlice) {
        const size_t to = std::min(count, from + kSlice);
        score.parts.push_back([=](Clip& clip) { AddVoiceFrames(clip, start, pan, *shared, from, to); });
    }
}

// A struck-metal tone: a few inharmonic partials, each dying away at its own rate.
struct Bell {
    double frequency;
    double decay; // per second, of the lowest partial
    float Sample(double t) const {
        const float attack = static_cast<float>(std::min(1.0, t / 0.002));
        const double partials[3][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.40, 0.18}};
        double s = 0;
        for (const auto& p : partials)
            s += p[1] * std::sin(kTwoPi * frequency * p[0] * t) * std::exp(-decay * p[0] * 0.7 * t);
        return attack * static_cast<float>(s);
    }
};

} // namespace

Clip SynthLifting() {
    constexpr double kLength = kLiftingSeconds, kPeakAt = 0.2;
    Clip clip = Silence(kLength, 1);
    Noise noise{0x1234567u};
    float breath = 0, buzzSmooth = 0;
    double phase = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Swell: a smooth rise to the peak of the effort, then a slower let-go.
        double env;
        if (t < kPeakAt) env = std::pow(std::sin(0.5 * 3.14159265358979 * t / kPeakAt), 2.0);
        else env = std::pow(1.0 - (t - kPeakAt) / (kLength - kPeakAt), 2.0);
        // Breath: noise whose brightness follows the effort.
        breath += LowPassFactor(300.0 + 1800.0 * env) * (noise.Next() - breath);
        // Strain: a low buzzy voice whose pitch rises with the effort, with a slight wobble.
        const double pitch = 92.0 + 30.0 * env + 3.0 * std::sin(kTwoPi * 6.0 * t);
        phase += pitch / kRate;
        double buzz = 0;
        for (int k = 1; k <= 6; ++k) buzz += std::sin(kTwoPi * k * phase) * (k >= 3 && k <= 5 ? 0.7 : 1.0) / k;
        buzzSmooth += LowPassFactor(900.0) * (static_cast<float>(buzz) - buzzSmooth);
        clip.samples[i] = static_cast<float>(env) * (0.65f * buzzSmooth + 0.55f * breath);
    }
    Normalize(clip, 0.7f);
    return clip;
}

Clip SynthBuyItem() {
    Clip clip = Silence(kBuyItemSeconds, 1);
    // E6 then B6: a bright, rising fifth, with a faint sparkle an octave above the second note.
    AddVoice(clip, 0.0, 0.6, 0, [](double t) { return Bell{1318.5, 6.0}.Sample(t); });
    AddVoice(clip, 0.09, 0.66, 0, [](double t) { return Bell{1975.5, 5.0}.Sample(t); });
    AddVoice(clip, 0.09, 0.3, 0, [](double t) {
        return 0.2f * static_cast<float>(std::sin(kTwoPi * 3951.0 * t) * std::exp(-14.0 * t));
    });
    Normalize(clip, 0.6f);
    return clip;
}

Clip SynthSell() {
    Clip clip = Silence(kSellSeconds, 1);
    // The drawer's two mechanical clicks: short bursts of bright noise.
    for (const double at : {0.0, 0.035}) {
        Noise noise{at == 0.0 ? 0xC0FFEEu : 0xBEEF01u};
        float low = 0;
        AddVoice(clip, at, 0.012, 0, [&](double t) {
            const float n = noise.Next();
            low += LowPassFactor(2500.0) * (n - low);
            return (n - low) * static_cast<float>(std::exp(-t / 0.0015));
        });
    }
    // Then the bell.
    AddVoice(clip, 0.05, 0.45, 0, [](double t) { return 0.8f * Bell{2349.3, 7.0}.Sample(t); });
    AddVoice(clip, 0.05, 0.45, 0, [](double t) { return 0.5f * Bell{3136.0, 8.0}.Sample(t); });
    Normalize(clip, 0.6f);
    return clip;
}

Clip SynthMoney() {
    Clip clip = Silence(kMoneySeconds, 1);
    struct Clink {
        double at, frequency;
        float loudness;
    };
    const Clink clinks[] = {{0.0, 3900, 1.0f}, {0.06, 4400, 0.8f}, {0.13, 3600, 0.9f}, {0.21, 4800, 0.7f}, {0.30, 4100, 0.55f}};
    for (const Clink& c : clinks)
        AddVoice(clip, c.at, 0.15, 0, [&](double t) {
            const double s = std::sin(kTwoPi * c.frequency * t) + 0.6 * std::sin(kTwoPi * c.frequency * 1.47 * t) +
                             0.3 * std::sin(kTwoPi * c.frequency * 2.09 * t);
            const double attack = std::min(1.0, t / 0.0005);
            return c.loudness * static_cast<float>(attack * s * std::exp(-45.0 * t));
        });
    Normalize(clip, 0.55f);
    return clip;
}

namespace {

// The instruments of the music tracks. Each adds one note or hit to a clip at `at` seconds.

// A soft low-passed saw held for `seconds`, fading in and out.
template <class Out>
void AddPad(Out& clip, double at, double seconds, int note, float pan, float loudness) {
    const double hz = MidiToHz(note);
    float smooth = 0;
    AddVoice(clip, at, seconds, pan, [=](double t) mutable {
        const double p = hz * t;
        const float saw = static_cast<float>(2.0 * (p - std::floor(p)) - 1.0);
        smooth += LowPassFactor(1200.0) * (saw - smooth);
        const double env = std::min(1.0, t / 0.08) * std::min(1.0, (seconds - t) / 0.15);
        return loudness * static_cast<float>(env) * smooth;
    });
}

// A plucked note: a sine and its octave, dying away at `decay` per second.
template <class Out>
void AddPluck(Out& clip, double at, double seconds, int note, float pan, float loudness, double decay) {
    const double hz = MidiToHz(note);
    AddVoice(clip, at, seconds, pan, [=](double t) {
        const double s = std::sin(kTwoPi * hz * t) + 0.4 * std::sin(kTwoPi * 2 * hz * t);
        return loudness * static_cast<float>(std::min(1.0, t / 0.003) * s * std::exp(-decay * t));
    });
}

template <class Out>
void AddBass(Out& clip, double at, double seconds, int note, float loudness) {
    const double hz = MidiToHz(note);
    AddVoice(clip, at, seconds, 0, [=](double t) {
        const double s = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t);
        return loudness * static_cast<float>(std::min(1.0, t / 0.005) * s * std::exp(-4.0 * t));
    });
}

// A sine dropping in pitch.
template <class Out>
void AddKick(Out& clip, double at, float loudness) {
    double kickPhase = 0;
    AddVoice(clip, at, 0.2, 0, [=](double t) mutable {
        kickPhase += (50.0 + 100.0 * std::exp(-30.0 * t)) / kRate;
        return loudness * static_cast<float>(std::sin(kTwoPi * kickPhase) * std::exp(-18.0 * t));
    });
}

template <class Out>
void AddSnare(Out& clip, double at, uint32_t seed, float loudness) {
    Noise noise{seed};
    AddVoice(clip, at, 0.2, 0.1f, [=](double t) mutable {
        const double tone = std::sin(kTwoPi * 190.0 * t) * std::exp(-30.0 * t);
        return loudness * static_cast<float>(0.22 * noise.Next() * std::exp(-20.0 * t) + 0.15 * tone);
    });
}

// A closed hi-hat: high-passed noise, very short.
template <class Out>
void AddHat(Out& clip, double at, uint32_t seed, float loudness) {
    Noise hat{seed};
    float low = 0;
    AddVoice(clip, at, 0.06, 0.3f, [=](double t) mutable {
        const float n = hat.Next();
        low += LowPassFactor(6000.0) * (n - low);
        return loudness * (n - low) * static_cast<float>(std::exp(-60.0 * t));
    });
}

// A sung lead: a sine with a little vibrato that comes in after the attack, and a soft second harmonic.
template <class Out>
void AddLead(Out& clip, double at, double seconds, int note, float loudness) {
    const double hz = MidiToHz(note);
    double phase = 0;
    AddVoice(clip, at, seconds, -0.1f, [=](double t) mutable {
        const double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.3) * std::sin(kTwoPi * 5.5 * t);
        phase += hz * vibrato / kRate;
        const double s = std::sin(kTwoPi * phase) + 0.25 * std::sin(2 * kTwoPi * phase);
        const double env = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.08) * std::exp(-1.2 * t);
        return loudness * static_cast<float>(env * s);
    });
}

} // namespace

namespace {

// The two tracks' scores: pads, plucks, bass and drums bar by bar (see SynthMusic and SynthMusic2).
Score MusicScore() {
    // 120 beats a minute, four bars of four beats: C, G, A minor, F.
    constexpr double kBeat = 0.5, kBar = 4 * kBeat;
    static_assert(4 * kBar == kMusicSeconds);
    // Mono: on a phone speaker the width is lost, and it halves the loop's memory.
    Score score{Silence(kMusicSeconds, 1), {}, 0.5f};
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int bass[4] = {48, 43, 45, 41};

    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * kBar;
        // Pad: soft saw chords held through the bar.
        for (int n = 0; n < 3; ++n) AddPad(score, barStart, kBar, chords[bar][n], -0.3f + 0.3f * static_cast<float>(n), 0.07f);
        // Plucked arpeggio in eighths, an octave up, bouncing between left and right.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            AddPluck(score, barStart + e * kBeat / 2, 0.3, chords[bar][pattern[e]] + 12, e % 2 == 0 ? -0.4f : 0.4f, 0.11f, 11.0);
        // Bass on beats one and three, a pickup on the last eighth.
        for (const double at : {0.0, 2 * kBeat, 3.5 * kBeat}) AddBass(score, barStart + at, 0.45, bass[bar], 0.3f);
        for (int beat = 0; beat < 4; ++beat) {
            const double at = barStart + beat * kBeat;
            const uint32_t hit = static_cast<uint32_t>(bar * 4 + beat);
            AddKick(score, at, 0.5f); // on every beat
            if (beat % 2 == 1) AddSnare(score, at, 0x5EED0000u + hit, 1.0f); // on two and four
            AddHat(score, at + kBeat / 2, 0xA7A7A7u + hit, 0.12f); // on the off-beat
        }
    }
    AddNormalizing(score);
    return score;
}

Score Music2Score() {
    // A laid-back second track: 100 beats a minute, F, D minor, B flat, C, with a sung lead.
    constexpr double kBeat = 0.6, kBar = 4 * kBeat;
    static_assert(4 * kBar > kMusic2Seconds - 1e-9 && 4 * kBar < kMusic2Seconds + 1e-9);
    Score score{Silence(kMusic2Seconds, 1), {}, 0.5f};
    const int chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    const int bass[4] = {41, 38, 46, 48};
    // The lead: (beat within the bar, beats held, note), a small F-major-pentatonic tune that
    // climbs over the first two bars and settles back down, ending on the fifth to lead round.
    struct Note {
        int bar;
        double beat, length;
        int note;
    };
    const Note lead[] = {{0, 0, 1.5, 77}, {0, 1.5, 0.5, 79}, {0, 2, 2, 81},   {1, 0, 1, 84},   {1, 1, 1, 81},
                         {1, 2, 2, 77},   {2, 0, 1.5, 74}, {2, 1.5, 0.5, 77}, {2, 2, 1, 79},  {2, 3, 1, 77},
                         {3, 0, 2, 76},   {3, 2, 1, 74},   {3, 3, 1, 72}};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * kBar;
        for (int n = 0; n < 3; ++n) AddPad(score, barStart, kBar, chords[bar][n] - 12, -0.25f + 0.25f * static_cast<float>(n), 0.08f);
        // Off-beat plucked chords, a gentle skank under the lead.
        for (int beat = 0; beat < 4; ++beat)
            for (int n = 0; n < 3; ++n)
                AddPluck(score, barStart + (beat + 0.5) * kBeat, 0.25, chords[bar][n], n == 1 ? 0.35f : -0.35f, 0.05f, 16.0);
        for (const double at : {0.0, 1.5 * kBeat, 2 * kBeat}) AddBass(score, barStart + at, 0.55, bass[bar], 0.32f);
        for (int beat = 0; beat < 4; ++beat) {
            const double at = barStart + beat * kBeat;
            const uint32_t hit = static_cast<uint32_t>(bar * 4 + beat);
            if (beat % 2 == 0) AddKick(score, at, 0.45f);
            else AddSnare(score, at, 0x51DE0000u + hit, 0.8f);
            AddHat(score, at + kBeat * 2 / 3, 0xB0B0B0u + hit, 0.09f); // swung
        }
    }
    for (const Note& n : lead) AddLead(score, n.bar * kBar + n.beat * kBeat, n.length * kBeat, n.note, 0.09f);
    AddNormalizing(score);
    return score;
}

Clip Finish(Score score) {
    for (const auto& part : score.parts) part(score.clip);
    return std::move(score.clip);
}

} // namespace

Clip SynthMusic() { return Finish(MusicScore()); }
Clip SynthMusic2() { return Finish(Music2Score()); }

bool MusicAhead::Step(Mixer& mixer, std::chrono::steady_clock::time_point deadline) {
    static constexpr struct {
        std::string_view name;
        Score (*score)();
    } kTracks[] = {{"Music", MusicScore}, {"Music2", Music2Score}};
    for (;;) {
        if (track_ >= std::size(kTracks)) return false;
        const auto& track = kTracks[track_];
        if (!mixer.WaitsToMake(track.name)) { // played already, or never added
            ++track_;
            score_.reset();
            continue;
        }
        if (!score_) {
            // The silence and the list of parts: the largest single piece, a Step of its own.
            score_ = std::make_unique<Score>(track.score());
            next_ = 0;
            return true;
        }
        if (next_ < score_->parts.size()) {
            score_->parts[next_++](score_->clip);
        } else {
            mixer.AddMadeClip(std::string(track.name), std::move(score_->clip));
            score_.reset();
            ++track_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return track_ < std::size(kTracks);
    }
}

MusicAhead::MusicAhead() = default;
MusicAhead::~MusicAhead() = default;

void AddGameSounds(Mixer& mixer) {
    mixer.AddClip("Lifting", SynthLifting());
    mixer.AddClip("BuyItem", SynthBuyItem());
    mixer.AddClip("btnSell", SynthSell());
    mixer.AddClip("Money", SynthMoney());
    // The music is made the first time it plays (or before, a part at a time: MusicAhead), so it
    // costs nothing at start-up.
    mixer.AddClipMaker("Music", SynthMusic);
    mixer.AddClipMaker("Music2", SynthMusic2);
}

double ClipSeconds(std::string_view name) {
    for (const ClipLength& c : kGameClips)
        if (c.name == name) return c.seconds;
    return 0;
}

} // namespace audio
