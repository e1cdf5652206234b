// game_sounds.cpp: the recipes of the game's effects. Each is built from a few sine and noise
// voices with simple envelopes; the noise is our own generator, so a clip is the same on every
// platform and run. Every effect is brought to one loudness, so none stands out of the mix.
#include "platform/audio/game_sounds.h"
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;

// White noise in [-1, 1), seeded.
struct Noise {
    synth::XorShift source;
    float Next() { return source.NextNoise(); }
};

// One-pole low-pass: the cutoff in Hz as a smoothing factor.
float LowPassFactor(double cutoffHz) { return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)); }

// sin(2 pi cycles).
inline double Sin(double cycles) { return synth::Sine(cycles); }

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Clip Silence(double seconds) {
    Clip c;
    c.channels = 1;
    c.samples.assign(static_cast<size_t>(seconds * kRate), 0.0f);
    return c;
}

// The loudness every effect is brought to: its RMS over the whole clip, in dBFS.
constexpr double kEffectLevelDb = -19.0;
// No effect's sample goes past this.
constexpr float kEffectPeak = 0.8f;

// Fades the first and last milliseconds (so nothing clicks as it starts or ends) and scales the
// clip to the effects' loudness, as far as its peak allows; a `trimDb` below 0 leaves it that
// much quieter (a soft sound meant to sit under the others).
void Finish(Clip& clip, double trimDb = 0) {
    const size_t n = clip.samples.size();
    const size_t in = std::min<size_t>(n / 4, static_cast<size_t>(0.001 * kRate));
    const size_t out = std::min<size_t>(n / 4, static_cast<size_t>(0.012 * kRate));
    for (size_t i = 0; i < in; ++i) clip.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) clip.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    double energy = 0;
    float loudest = 0;
    for (float s : clip.samples) {
        energy += static_cast<double>(s) * s;
        loudest = std::max(loudest, std::fabs(s));
    }
    if (energy <= 0 || loudest <= 0) return;
    const double rms = std::sqrt(energy / static_cast<double>(n));
    double k = std::pow(10.0, (kEffectLevelDb + trimDb) / 20.0) / rms;
    k = std::min(k, static_cast<double>(kEffectPeak / loudest));
    for (float& s : clip.samples) s = static_cast<float>(s * k);
}

// Adds a mono voice into a clip from `start` seconds for `seconds`.
template <class Voice>
void AddVoice(Clip& clip, double start, double seconds, Voice&& voice) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < count && first + i < clip.samples.size(); ++i)
        clip.samples[first + i] += voice(static_cast<double>(i) / kRate);
}

// A struck-metal tone: a few inharmonic partials, each dying away at its own rate. A voice for
// AddVoice, which asks for its samples in order: the decays are running products.
struct Bell {
    double frequency;
    double decay; // per second, of the lowest partial
    float loudness = 1;
    double fade[3] = {1, 1, 1}, step[3] = {0, 0, 0};
    float operator()(double t) {
        static constexpr double kPartials[3][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.40, 0.18}};
        if (step[0] == 0)
            for (int i = 0; i < 3; ++i) step[i] = std::exp(-decay * kPartials[i][0] * 0.7 / kRate);
        const float attack = static_cast<float>(std::min(1.0, t / 0.002));
        double s = 0;
        for (int i = 0; i < 3; ++i) {
            s += kPartials[i][1] * Sin(frequency * kPartials[i][0] * t) * fade[i];
            fade[i] *= step[i];
        }
        return loudness * attack * static_cast<float>(s);
    }
};

// The sum of the first harmonics of a tone at `cycles`, each at its weight: sin(k x) by the
// recurrence sin((k + 1) x) = 2 cos x sin(k x) - sin((k - 1) x), two table reads for them all.
template <size_t N>
double Harmonics(double cycles, const double (&weights)[N]) {
    const double c2 = 2.0 * Sin(cycles + 0.25);
    double previous = 0, current = Sin(cycles), sum = weights[0] * current;
    for (size_t k = 1; k < N; ++k) {
        const double next = c2 * current - previous;
        previous = current;
        current = next;
        sum += weights[k] * current;
    }
    return sum;
}

// A coin's clink: a bright metallic tick.
float Clink(double t, double frequency) {
    const double s = Sin(frequency * t) + 0.6 * Sin(frequency * 1.47 * t) +
                     0.3 * Sin(frequency * 2.09 * t);
    return static_cast<float>(std::min(1.0, t / 0.0005) * s * std::exp(-45.0 * t));
}

// A soft brassy note: the first harmonics of a saw, rounded off, with a gentle swell.
float Brass(double t, double hz, double seconds, double vibrato) {
    const double wobble = vibrato * std::min(1.0, t / 0.25) * Sin(5.5 * t) / (kTwoPi * 5.5);
    static constexpr double kWeights[6] = {1 / 1.3, 1 / 3.2, 1 / 5.7, 1 / 8.8, 1 / 12.5, 1 / 16.8}; // 1 / (k (1 + 0.3 k))
    const double s = Harmonics(hz * (t + wobble), kWeights);
    const double env = std::min(1.0, t / 0.015) * std::min(1.0, (seconds - t) / 0.06);
    return static_cast<float>(env * s);
}

// One take of the lift's effort: the pitch of the strain, the moment of its peak, the wobble
// and the breath's share make each take its own.
struct LiftTake {
    double pitch, peakAt, wobbleHz, breath;
    uint32_t seed;
};

Clip Lifting(const LiftTake& take) {
    constexpr double kLength = kLiftingSeconds;
    Clip clip = Silence(kLength);
    Noise noise{take.seed};
    float breath = 0, buzzSmooth = 0;
    double phase = 0;
    const float buzzFactor = LowPassFactor(900.0);
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Swell: a smooth rise to the peak of the effort, then a slower let-go.
        double env;
        if (t < take.peakAt) env = std::pow(std::sin(0.5 * 3.14159265358979 * t / take.peakAt), 2.0);
        else env = std::pow(1.0 - (t - take.peakAt) / (kLength - take.peakAt), 2.0);
        // Breath: noise whose brightness follows the effort.
        breath += LowPassFactor(300.0 + 1800.0 * env) * (noise.Next() - breath);
        // Strain: a low buzzy voice whose pitch rises with the effort, with a slight wobble.
        const double pitch = take.pitch + 30.0 * env + 3.0 * Sin(take.wobbleHz * t);
        phase += pitch / kRate;
        static constexpr double kBuzz[6] = {1.0, 1.0 / 2, 0.7 / 3, 0.7 / 4, 0.7 / 5, 1.0 / 6};
        const double buzz = Harmonics(phase, kBuzz);
        buzzSmooth += buzzFactor * (static_cast<float>(buzz) - buzzSmooth);
        clip.samples[i] = static_cast<float>(env) * (0.65f * buzzSmooth + static_cast<float>(take.breath) * breath);
    }
    Finish(clip);
    return clip;
}

Clip BuyItem() {
    Clip clip = Silence(kBuyItemSeconds);
    // E6 then B6: a bright, rising fifth, with a faint sparkle an octave above the second note.
    AddVoice(clip, 0.0, 0.6, Bell{1318.5, 6.0});
    AddVoice(clip, 0.09, 0.66, Bell{1975.5, 5.0});
    AddVoice(clip, 0.09, 0.3, [](double t) { return 0.2f * static_cast<float>(Sin(3951.0 * t) * std::exp(-14.0 * t)); });
    Finish(clip);
    return clip;
}

Clip Sell() {
    Clip clip = Silence(kSellSeconds);
    // The drawer's two mechanical clicks: short bursts of bright noise.
    for (const double at : {0.0, 0.035}) {
        Noise noise{at == 0.0 ? 0xC0FFEEu : 0xBEEF01u};
        float low = 0;
        AddVoice(clip, at, 0.012, [&](double t) {
            const float n = noise.Next();
            low += LowPassFactor(2500.0) * (n - low);
            return (n - low) * static_cast<float>(std::exp(-t / 0.0015));
        });
    }
    // Then the bell.
    AddVoice(clip, 0.05, 0.45, Bell{2349.3, 7.0, 0.8f});
    AddVoice(clip, 0.05, 0.45, Bell{3136.0, 8.0, 0.5f});
    Finish(clip);
    return clip;
}

Clip Money() {
    Clip clip = Silence(kMoneySeconds);
    const double clinks[][3] = {{0.0, 3900, 1.0}, {0.06, 4400, 0.8}, {0.13, 3600, 0.9}, {0.21, 4800, 0.7}, {0.30, 4100, 0.55}};
    for (const auto& c : clinks)
        AddVoice(clip, c[0], 0.15, [&](double t) { return static_cast<float>(c[2]) * Clink(t, c[1]); });
    Finish(clip);
    return clip;
}

Clip Tap() {
    // A soft wooden tock: a low sine falling a little, gone in a tenth of a second.
    Clip clip = Silence(kTapSeconds);
    AddVoice(clip, 0.0, kTapSeconds, [](double t) {
        const double phase = 480.0 * t + 60.0 * (1.0 - std::exp(-40.0 * t)) / 40.0;
        return static_cast<float>(std::min(1.0, t / 0.0015) * std::exp(-38.0 * t) *
                                  (Sin(phase) + 0.2 * Sin(2 * phase)));
    });
    Finish(clip, -4.0);
    return clip;
}

Clip Click() {
    // A crisp tick: a bright, very short burst of noise over a high blip.
    Clip clip = Silence(kClickSeconds);
    Noise noise{0xC11C4u};
    float low = 0;
    AddVoice(clip, 0.0, kClickSeconds, [&](double t) {
        const float n = noise.Next();
        low += LowPassFactor(3000.0) * (n - low);
        const double blip = Sin(1900.0 * t) * std::exp(-70.0 * t);
        return static_cast<float>(std::min(1.0, t / 0.0004) * (0.7 * (n - low) * std::exp(-300.0 * t) + 0.6 * blip));
    });
    Finish(clip);
    return clip;
}

// A swish: noise through a filter sweeping from `fromHz` to `toHz`, with a soft tone gliding along.
Clip Swish(double seconds, double fromHz, double toHz, double toneFrom, double toneTo, uint32_t seed) {
    Clip clip = Silence(seconds);
    Noise noise{seed};
    float low = 0, lower = 0;
    double phase = 0;
    AddVoice(clip, 0.0, seconds, [&](double t) {
        const double x = t / seconds;
        const double env = std::pow(std::sin(3.14159265358979 * x), 2.0);
        const double cutoff = fromHz * std::pow(toHz / fromHz, x);
        const float n = noise.Next();
        low += LowPassFactor(cutoff) * (n - low);
        lower += LowPassFactor(cutoff * 0.35) * (low - lower);
        phase += (toneFrom * std::pow(toneTo / toneFrom, x)) / kRate;
        return static_cast<float>(env * (1.6 * (low - lower) + 0.25 * Sin(phase)));
    });
    Finish(clip);
    return clip;
}

Clip Beep(double seconds, const std::vector<double>& hz, double decay) {
    Clip clip = Silence(seconds);
    for (const double f : hz)
        AddVoice(clip, 0.0, seconds, [=](double t) {
            const double s = Sin(f * t) + 0.18 * Sin(3 * f * t);
            return static_cast<float>(std::min(1.0, t / 0.003) * std::exp(-decay * t) * s);
        });
    Finish(clip);
    return clip;
}

Clip Go() {
    // Brighter than the count-down's beeps and held longer: A5 and E6 over a quick upward slide.
    Clip clip = Beep(kGoSeconds, {880.0, 1318.5, 1760.0}, 5.5);
    AddVoice(clip, 0.0, 0.08, [](double t) {
        const double phase = 600.0 * t + 0.5 * 2000.0 * t * t;
        return static_cast<float>(0.1 * Sin(phase) * (1.0 - t / 0.08));
    });
    Finish(clip);
    return clip;
}

Clip Win() {
    // A short fanfare: C5 E5 G5 climbing to a held C6, a bell on the last note.
    Clip clip = Silence(kWinSeconds);
    const double notes[][3] = {{0.0, 72, 0.12}, {0.11, 76, 0.12}, {0.22, 79, 0.12}, {0.34, 84, 0.74}};
    for (const auto& n : notes) {
        const double hz = MidiToHz(static_cast<int>(n[1])), len = n[2];
        AddVoice(clip, n[0], len, [=](double t) { return Brass(t, hz, len, len > 0.5 ? 0.006 : 0.0); });
        AddVoice(clip, n[0], len, [=](double t) { return 0.5f * Brass(t, hz * 0.5, len, 0.0); });
    }
    AddVoice(clip, 0.34, 0.7, Bell{2093.0, 4.0, 0.35f});
    Finish(clip);
    return clip;
}

Clip Lose() {
    // A gentle falling line, G4 F#4 F4 and a long E4 that wavers: soft, round tones, no buzz.
    Clip clip = Silence(kLoseSeconds);
    const double notes[][3] = {{0.0, 67, 0.22}, {0.22, 66, 0.22}, {0.44, 65, 0.22}, {0.66, 64, 0.29}};
    for (const auto& n : notes) {
        const double hz = MidiToHz(static_cast<int>(n[1])), len = n[2];
        const bool last = len > 0.25;
        AddVoice(clip, n[0], len, [=](double t) {
            const double wobble = last ? 0.012 * Sin(5.0 * t) / (kTwoPi * 5.0) : 0.0;
            const double p = hz * (t + wobble);
            const double s = Sin(p) + 0.11 * Sin(3 * p) + 0.04 * Sin(5 * p);
            const double env = std::min(1.0, t / 0.02) * std::min(1.0, (len - t) / 0.05) * std::exp(-1.5 * t);
            return static_cast<float>(env * s);
        });
    }
    Finish(clip);
    return clip;
}

Clip Claim() {
    // A handful of coins, then a chime over them.
    Clip clip = Silence(kClaimSeconds);
    const double clinks[][3] = {{0.0, 4100, 0.9}, {0.05, 3700, 0.8}, {0.1, 4600, 0.8}, {0.16, 3900, 0.7}, {0.23, 4300, 0.6}, {0.31, 3800, 0.45}};
    for (const auto& c : clinks)
        AddVoice(clip, c[0], 0.15, [&](double t) { return static_cast<float>(c[2]) * Clink(t, c[1]); });
    AddVoice(clip, 0.12, 0.72, Bell{1568.0, 4.5, 0.9f});
    AddVoice(clip, 0.2, 0.64, Bell{2093.0, 4.5, 0.7f});
    Finish(clip);
    return clip;
}

Clip Upgrade() {
    // A rising sparkle: five quick bell notes up a C major arpeggio, a shimmer under them.
    Clip clip = Silence(kUpgradeSeconds);
    const int notes[] = {84, 88, 91, 96, 100};
    for (size_t i = 0; i < std::size(notes); ++i) {
        const double hz = MidiToHz(notes[i]);
        const double at = 0.065 * static_cast<double>(i);
        AddVoice(clip, at, kUpgradeSeconds - at, Bell{hz, 6.0, 0.6f + 0.1f * static_cast<float>(i)});
    }
    Noise noise{0x5AA4C1Eu};
    float low = 0;
    AddVoice(clip, 0.0, 0.45, [&](double t) {
        const float n = noise.Next();
        low += LowPassFactor(7000.0) * (n - low);
        return static_cast<float>(0.12 * (n - low) * std::sin(3.14159265358979 * t / 0.45));
    });
    Finish(clip);
    return clip;
}

} // namespace

int EffectTakes(std::string_view name) {
    if (name == "Lifting") return kLiftingTakes;
    static constexpr std::string_view kOneTake[] = {"BuyItem", "btnSell", "Money", "Tap",  "Click", "PanelOpen", "PanelClose",
                                                    "Tick",    "Go",      "Win",   "Lose", "Claim", "Upgrade"};
    for (std::string_view n : kOneTake)
        if (n == name) return 1;
    return 0;
}

Clip SynthTake(std::string_view name, int take) {
    if (take < 0 || take >= EffectTakes(name)) return {};
    if (name == "Lifting") {
        static constexpr LiftTake kTakes[kLiftingTakes] = {{92, 0.20, 6.0, 0.55, 0x1234567u},
                                                           {84, 0.17, 5.0, 0.60, 0x7654321u},
                                                           {101, 0.23, 7.0, 0.45, 0x0BADF00Du},
                                                           {88, 0.26, 5.5, 0.70, 0x00C0FFEEu},
                                                           {97, 0.15, 6.5, 0.50, 0x0D15EA5Eu}};
        return Lifting(kTakes[take]);
    }
    if (name == "BuyItem") return BuyItem();
    if (name == "btnSell") return Sell();
    if (name == "Money") return Money();
    if (name == "Tap") return Tap();
    if (name == "Click") return Click();
    if (name == "PanelOpen") return Swish(kPanelOpenSeconds, 500.0, 5000.0, 330.0, 660.0, 0x0FE11u);
    if (name == "PanelClose") return Swish(kPanelCloseSeconds, 4000.0, 450.0, 620.0, 310.0, 0xC105Eu);
    if (name == "Tick") return Beep(kTickSeconds, {880.0}, 16.0);
    if (name == "Go") return Go();
    if (name == "Win") return Win();
    if (name == "Lose") return Lose();
    if (name == "Claim") return Claim();
    return Upgrade();
}

std::vector<Clip> SynthEffect(std::string_view name) {
    std::vector<Clip> takes;
    for (int i = 0; i < EffectTakes(name); ++i) takes.push_back(SynthTake(name, i));
    return takes;
}

void AddGameSounds(Mixer& mixer) {
    // The effects are made one a Step by MusicAhead (or at their first play, if sooner): making
    // them all at once would hold one frame up for tens of milliseconds.
    for (const ClipLength& clip : kGameClips) {
        if (EffectTakes(clip.name) == 0) continue; // music
        const std::string_view name = clip.name;
        mixer.AddTakesMaker(std::string(name), [name] { return SynthEffect(name); }, name == "Lifting" ? kLiftingPitchSpread : 0.0f);
    }
    // The music plays from two seconds made ahead (see MusicAhead), each track's first two seconds
    // ready before it starts.
    for (const MusicTrack& track : kMusicTracks)
        mixer.AddStream(std::string(track.name), MakeMusic(track.name), 2 * kSampleRate);
}

bool MusicAhead::Step(Mixer& mixer, std::chrono::steady_clock::time_point deadline) {
    // The effects still to be made first, a take at a time.
    while (effect_ < std::size(kGameClips)) {
        const std::string_view name = kGameClips[effect_].name;
        if (EffectTakes(name) == 0 || !mixer.WaitsToMake(name)) { // music, or played already
            takes_.clear();
            ++effect_;
            continue;
        }
        takes_.push_back(SynthTake(name, static_cast<int>(takes_.size())));
        if (takes_.size() == static_cast<size_t>(EffectTakes(name))) {
            mixer.AddMadeTakes(std::string(name), std::move(takes_));
            takes_.clear();
            ++effect_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return true;
    }
    mixer.FillStreams(deadline);
    return true;
}

double ClipSeconds(std::string_view name) {
    for (const ClipLength& c : kGameClips)
        if (c.name == name) return c.seconds;
    return 0;
}

} // namespace audio
