// music.cpp: the game's music. Each track is a score of notes laid out section by section (an
// intro, the theme, its answer, a break, variations, an outro), each section with its own
// instruments, bass line and drums, from a melody made up once for the track. The notes are
// made into sound as the track plays, a block at a time; every instrument's sound is a function
// of the time since its note began, so any block can be made on its own.
#include "platform/audio/game_sounds.h"
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

using synth::Hash;
using synth::Sine;
using synth::SineTable;

// Equal temperament around A4: note 69 gives 440 Hz and each 12 notes double or halve it, so 57
// gives 220 Hz.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

enum class Instrument : uint8_t { Pad, Organ, Pluck, Bass, Lead, Flute, Bell, Kick, Snare, Hat, OpenHat, Shaker };

// One note of the score, still in seconds. Drum hits carry hz 0, because their pitch, where they
// have one, is built into RenderNote.
struct Note {
    double start, length; // seconds
    double hz;
    float loudness;
    Instrument instrument;
};

// How each instrument's loudness rises, dies away and lets go (seconds; per second for the decay).
struct Envelope {
    // Attack and release are the lengths of straight ramps, and RenderNote divides by both, so
    // neither may be 0. Decay is an exponential rate: at 7.0 a note is down to about half after
    // 0.1 s (e^-0.7).
    double attack, decay, release;
};
Envelope EnvelopeOf(Instrument i) {
    switch (i) {
    case Instrument::Pad: return {0.3, 0.12, 0.5};
    case Instrument::Organ: return {0.02, 0.3, 0.1};
    case Instrument::Pluck: return {0.003, 7.0, 0.05};
    case Instrument::Bass: return {0.008, 2.5, 0.06};
    case Instrument::Lead: return {0.03, 0.7, 0.08};
    case Instrument::Flute: return {0.07, 0.4, 0.1};
    case Instrument::Bell: return {0.002, 2.2, 0.05};
    case Instrument::Kick: return {0.002, 12.0, 0.03};
    case Instrument::Snare: return {0.001, 18.0, 0.02};
    case Instrument::Hat: return {0.0005, 60.0, 0.01};
    case Instrument::OpenHat: return {0.001, 9.0, 0.05};
    case Instrument::Shaker: return {0.02, 30.0, 0.02};
    }
    return {0.01, 1.0, 0.05};
}

// A note as frames of the stream's rate.
struct FrameNote {
    // The constructor keeps length at least 1 and start + length within the stream's frames.
    size_t start, length;
    double hz;
    float loudness;
    Instrument instrument;
    uint32_t seed; // its noise
};

// Holds the score as frame-based notes and turns it into samples on request. Nothing is carried
// from one Render to the next: phase, envelope and noise are all worked out from the frame's
// distance to its note's start, which is what lets blocks be asked for in any order.
class MusicStream final : public Stream {
public:
    // Converts the notes to frames, dropping those that start at or past the end or last less than
    // a frame, and cutting the rest at the end. Noise seeds are handed out in the order the notes
    // arrive, before the sort, so adding or reordering notes in the composer changes the noise of
    // the ones after them.
    MusicStream(const std::vector<Note>& notes, double seconds, int rate) : rate_(rate) {
        frames_ = static_cast<size_t>(std::llround(seconds * rate));
        uint32_t seed = 0x9E3779B9u;
        for (const Note& n : notes) {
            const size_t start = static_cast<size_t>(std::llround(n.start * rate));
            if (start >= frames_) continue;
            const size_t length = std::min(static_cast<size_t>(n.length * rate), frames_ - start);
            if (length == 0) continue;
            seed = seed * 1664525u + 1013904223u;
            notes_.push_back({start, length, n.hz, n.loudness, n.instrument, seed});
            // Render's search relies on this being the longest length of any kept note; too small
            // a value would make it miss notes that are still sounding.
            longest_ = std::max(longest_, length);
        }
        // Render's binary search needs the notes in order of start. The stable sort keeps notes
        // that start together in the order they came, so they are summed in a fixed order.
        std::stable_sort(notes_.begin(), notes_.end(), [](const FrameNote& a, const FrameNote& b) { return a.start < b.start; });
    }

    size_t Frames() const override { return frames_; }

    // Clears the block, then adds in each note that overlaps it. Only a window of the sorted notes
    // is visited: from those that could still be sounding at the first frame to those that start
    // before the block's end.
    void Render(size_t from, float* out, size_t count) const override {
        std::fill(out, out + count, 0.0f);
        // A note that starts before this has ended by the block's first frame. With from 48000 and
        // a longest note of 9600 the search begins at 38400. The test keeps the unsigned
        // subtraction from wrapping near the start of the track.
        const size_t earliest = from > longest_ ? from - longest_ : 0;
        auto it = std::lower_bound(notes_.begin(), notes_.end(), earliest,
                                   [](const FrameNote& n, size_t at) { return n.start < at; });
        // The window can still hold short notes that ended before the block, so each one's own end
        // is checked before it is rendered.
        for (; it != notes_.end() && it->start < from + count; ++it)
            if (it->start + it->length > from) RenderNote(*it, from, out, count);
    }

private:
    // Adds one note's share of the block to out. The caller has checked that the note and the
    // block overlap, so a is less than b and a - n.start cannot wrap.
    void RenderNote(const FrameNote& n, size_t from, float* out, size_t count) const {
        const float* table = SineTable().data();
        // The overlap, in stream frames. A note at 1000 lasting 500 in a block of 512 from 1200
        // gives 1200 to 1500, which lands in out[0] to out[299].
        const size_t a = std::max(from, n.start), b = std::min(from + count, n.start + n.length);
        const double rate = rate_;
        const Envelope e = EnvelopeOf(n.instrument);
        const double len = static_cast<double>(n.length) / rate;
        // The decay as a running product, started exactly at the first frame.
        double decay = std::exp(-e.decay * static_cast<double>(a - n.start) / rate);
        // Multiplying by this once a frame replaces a call to exp for each sample.
        const double decayStep = std::exp(-e.decay / rate);
        const double hz = n.hz;
        for (size_t i = a; i < b; ++i) {
            const size_t k = i - n.start;
            const double t = static_cast<double>(k) / rate;
            // Both ramps multiply the decay. The note starts from 0 at t = 0 and is one frame
            // short of 0 at its last frame, so it neither begins nor ends with a jump. A note
            // shorter than attack plus release has the ramps overlap and does not reach full
            // loudness.
            const double env = std::min(1.0, t / e.attack) * std::min(1.0, (len - t) / e.release) * decay;
            decay *= decayStep;
            // The phase in cycles rather than radians; whole multiples of it are the harmonics.
            const double p = hz * t;
            float s = 0;
            switch (n.instrument) {
            case Instrument::Pad:
                // The last partial is 0.4% sharp and a quarter cycle ahead, so it drifts slowly
                // against the fundamental: at 250 Hz the two beat once a second.
                s = Sine(table, p) + 0.5f * Sine(table, 2 * p) + 0.3f * Sine(table, 3 * p) + 0.18f * Sine(table, 4 * p) +
                    0.6f * Sine(table, 1.004 * p + 0.25);
                break;
            case Instrument::Organ:
                s = Sine(table, p) + 0.55f * Sine(table, 2 * p) + 0.25f * Sine(table, 4 * p);
                break;
            case Instrument::Pluck:
                // The second harmonic is scaled by the decay again on top of the envelope, so it
                // fades twice as fast as the fundamental and the pluck grows duller as it rings.
                s = Sine(table, p) + static_cast<float>(0.45 * decay) * Sine(table, 2 * p) + 0.1f * Sine(table, 3 * p);
                break;
            case Instrument::Bass:
                s = Sine(table, p) + 0.3f * Sine(table, 2 * p) + 0.1f * Sine(table, 3 * p);
                break;
            case Instrument::Lead: {
                // Vibrato is added to the phase, not to the frequency. Dividing by 2 pi times its
                // 5.5 Hz rate makes the pitch swing by 0.45% either way, whatever that rate is. It
                // grows in over the first 0.3 s, so short notes stay nearly steady.
                const double q = p + hz * 0.0045 * std::min(1.0, t / 0.3) * Sine(table, 5.5 * t) / (kTwoPi * 5.5);
                s = Sine(table, q) + 0.25f * Sine(table, 2 * q) + 0.08f * Sine(table, 3 * q);
                break;
            }
            case Instrument::Flute: {
                // The same vibrato as the lead's, a little wider (0.6%), slower (5 Hz) and later
                // to reach full depth (0.4 s).
                const double q = p + hz * 0.006 * std::min(1.0, t / 0.4) * Sine(table, 5.0 * t) / (kTwoPi * 5.0);
                // The breath noise is looked up by seed plus frame index instead of drawn from a
                // running generator, so a block that begins in the middle of the note gets the
                // same noise.
                s = Sine(table, q) + 0.12f * Sine(table, 2 * q) + 0.05f * Hash(n.seed + static_cast<uint32_t>(k));
                break;
            }
            case Instrument::Bell:
                // The upper partials are not whole multiples of the pitch, which gives the
                // metallic ring. With the envelope they fall as the square and the cube of the
                // decay, leaving the fundamental to ring last.
                s = Sine(table, p) + static_cast<float>(0.3 * decay) * Sine(table, 2.76 * p) +
                    static_cast<float>(0.12 * decay * decay) * Sine(table, 5.4 * p);
                break;
            case Instrument::Kick:
                // The phase is the integral of a falling pitch, 50 + 100 * e^(-30t) Hz: it starts
                // at 150 Hz and settles to 50. Multiplying a changing frequency by t instead would
                // give the wrong sweep.
                s = Sine(table, 50.0 * t + (100.0 / 30.0) * (1.0 - std::exp(-30.0 * t)));
                break;
            case Instrument::Snare:
                s = 0.7f * Hash(n.seed + static_cast<uint32_t>(k)) + static_cast<float>(0.6 * decay) * Sine(table, 185.0 * t);
                break;
            case Instrument::Hat:
            // The difference of neighbouring noise values takes out the low frequencies and leaves
            // a hiss. The three instruments share it and differ by envelope, by the length Hit
            // gives them and by loudness.
            case Instrument::OpenHat:
            case Instrument::Shaker: {
                const uint32_t at = n.seed + static_cast<uint32_t>(k);
                s = 0.6f * (Hash(at) - Hash(at - 1u));
                break;
            }
            }
            // Adds rather than assigns, since other notes share the frame; Render has zeroed the
            // block beforehand.
            out[i - from] += static_cast<float>(env) * n.loudness * s;
        }
    }

    int rate_;
    size_t frames_ = 0;
    size_t longest_ = 0;
    std::vector<FrameNote> notes_;
};

// ---- The scores ----

// The parts a section plays.
enum Part : uint16_t { kPad = 1, kOrgan = 2, kArp = 4, kLead = 8, kBell = 16, kFlute = 32, kBass = 64, kEcho = 128 };

// One section of a score. The bass and arp styles take effect only when parts has kBass or kArp,
// while drums has no bit and works by its number alone. kEcho repeats the tune, so it needs a
// melody and one of kLead, kBell or kFlute.
struct SectionPlan {
    std::string_view name;
    int bars;
    int chords[4]; // scale degrees of the chords, a bar each, round again
    uint16_t parts;
    // Sections that give the same number share one cached tune, fitted to the chords of whichever
    // comes first, so they should have the same chords.
    int melody;     // which of the track's melodies the tune plays (0: none)
    int tuneOctave; // the tune an octave up (1) or not (0)
    int drums;      // 0 none, 1 light, 2 full, 3 driving
    int bass;       // 0 none, 1 held, 2 root and fifth, 3 eighths, 4 syncopated
    int arp;        // 0 none, 1 eighths, 2 sixteenths, 3 off-beat chords
};

struct TrackPlan {
    const MusicTrack& track;
    double swing; // where the off-beat eighth falls within its beat (0.5: straight)
    uint32_t seed;
    std::vector<SectionPlan> sections;
};

// Builds the scores afresh on each call. A track's section bars must add up to the track's own bar
// count, here 4 + 8 + 8 + 4 + 8 + 8 + 8 + 4 = 52, or MakeMusic gives nothing.
std::vector<TrackPlan> Plans() {
    std::vector<TrackPlan> plans;
    plans.push_back({kMusicTracks[0], 0.5, 0xC0DE1u,
                     {{"intro", 4, {0, 4, 5, 3}, kPad | kArp | kBass, 0, 0, 0, 1, 1},
                      {"theme", 8, {0, 4, 5, 3}, kPad | kLead | kBass | kArp, 1, 0, 2, 2, 1},
                      {"answer", 8, {5, 3, 0, 4}, kOrgan | kLead | kBass | kArp, 2, 0, 2, 3, 3},
                      {"break", 4, {3, 4, 2, 5}, kPad | kBell, 3, 1, 1, 1, 0},
                      {"variation", 8, {0, 4, 5, 3}, kPad | kBell | kArp | kBass, 1, 1, 3, 4, 2},
                      {"bridge", 8, {1, 4, 0, 5}, kPad | kFlute | kBass, 4, 0, 1, 2, 1},
                      {"finale", 8, {0, 4, 5, 3}, kOrgan | kLead | kArp | kBass | kEcho, 1, 1, 3, 3, 2},
                      {"outro", 4, {3, 4, 0, 0}, kPad | kBell | kBass, 5, 0, 0, 1, 0}}});
    // Swung: at 0.62 the off-beat eighth of the second beat falls 1.62 beats into the bar instead
    // of 1.5. Its sections come to 44 bars.
    plans.push_back({kMusicTracks[1], 0.62, 0xF2F2Fu,
                     {{"intro", 4, {0, 5, 1, 4}, kPad | kArp, 0, 0, 1, 1, 3},
                      {"theme", 8, {0, 5, 1, 4}, kPad | kLead | kBass | kArp, 1, 0, 2, 2, 3},
                      {"answer", 8, {3, 0, 1, 4}, kOrgan | kFlute | kBass | kArp, 2, 0, 2, 4, 3},
                      {"variation", 8, {0, 5, 1, 4}, kPad | kBell | kBass | kArp, 1, 1, 3, 3, 1},
                      {"break", 4, {3, 2, 1, 4}, kPad | kFlute, 3, 0, 1, 1, 0},
                      {"bridge", 8, {5, 3, 0, 4}, kOrgan | kLead | kBass | kArp | kEcho, 4, 0, 2, 4, 2},
                      {"outro", 4, {3, 4, 0, 0}, kPad | kBell | kBass, 5, 0, 0, 1, 0}}});
    // Straight eighths again, and 40 bars in all.
    plans.push_back({kMusicTracks[2], 0.5, 0xE3E3Eu,
                     {{"intro", 4, {0, 5, 2, 6}, kPad | kArp, 0, 0, 0, 1, 1},
                      {"theme", 8, {0, 5, 2, 6}, kPad | kFlute | kBass | kArp, 1, 0, 1, 2, 1},
                      {"answer", 8, {5, 6, 0, 4}, kOrgan | kLead | kBass | kArp, 2, 0, 2, 2, 2},
                      {"break", 4, {3, 4, 5, 6}, kPad | kBell, 3, 1, 0, 1, 0},
                      {"variation", 8, {0, 5, 2, 6}, kPad | kBell | kArp | kBass, 1, 1, 2, 3, 2},
                      {"coda", 4, {5, 6, 0, 0}, kOrgan | kFlute | kBass | kEcho, 4, 0, 1, 2, 0},
                      {"outro", 4, {3, 4, 0, 0}, kPad | kBell | kBass, 5, 0, 0, 1, 0}}});
    return plans;
}

using Random = synth::XorShift;

// Division rounding down, for a positive b. Plain division rounds towards zero and would put
// degree -1 in octave 0; here -1 and -7 give -1, and -8 gives -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A scale degree (0 the tonic, 7 the octave above, negative below) as a MIDI note.
int DegreeNote(const MusicTrack& track, int degree) {
    // Semitones above the tonic for each degree, the minor being the natural one. Degree 9 in
    // major is octave 1, step 2, so tonic + 16; degree -1 is octave -1, step 6, so tonic - 1.
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = FloorDiv(degree, 7);
    const int step = degree - 7 * octave;
    return track.tonic + 12 * octave + (track.minor ? kMinor : kMajor)[step];
}

// Moves a note by octaves into [low, low + 12).
int IntoRange(int note, int low) {
    while (note < low) note += 12;
    while (note >= low + 12) note -= 12;
    return note;
}

// A tune's note: its start and length in eighths from the phrase's start, and its scale degree.
struct TuneNote {
    // The eighth runs from 0 to 31 over the four bars. Degrees are not folded into one octave: 7
    // is the tonic an octave up and 9 the third above that.
    int eighth, eighths, degree;
};

// A chord is the degrees 0, 2 and 4 steps above its root in any octave. The double remainder keeps
// the distance in 0 to 6 when the degree lies below the chord.
bool InChord(int degree, int chord) { return ((degree - chord) % 7 + 7) % 7 % 2 == 0 && ((degree - chord) % 7 + 7) % 7 <= 4; }

// Searches outwards, trying upwards first, so a tie goes up: over chord 0, degree 1 becomes 2 and
// not 0, while 5 becomes 4.
int NearestChordTone(int degree, int chord) {
    for (int d = 0; d <= 3; ++d) {
        if (InChord(degree + d, chord)) return degree + d;
        if (InChord(degree - d, chord)) return degree - d;
    }
    return degree;
}

// A four-bar tune over the chords: strong beats on chord tones, steps between them, a rest now and
// then, and a long last note on the last chord's root.
std::vector<TuneNote> MakeTune(uint32_t seed, const int chords[4], int fromBar, std::vector<TuneNote> keep) {
    // Note lengths in eighths. Each row adds up to a bar of 8, with 0 marking the end of a shorter
    // one; a row that did not would leave a gap or run into the next bar.
    static constexpr int kRhythms[8][5] = {{2, 2, 2, 2, 0}, {3, 1, 2, 2, 0}, {2, 1, 1, 2, 2}, {4, 2, 2, 0, 0},
                                           {1, 1, 2, 4, 0}, {3, 3, 2, 0, 0}, {2, 2, 4, 0, 0}, {2, 1, 1, 4, 0}};
    static constexpr int kEndings[3][5] = {{4, 4, 0, 0, 0}, {2, 6, 0, 0, 0}, {2, 2, 4, 0, 0}};
    // An xorshift generator stays at zero once there, so the lowest bit is set to keep the state
    // nonzero.
    Random r{seed | 1u};
    std::vector<TuneNote> tune = std::move(keep);
    // A new tune starts around degree 7 or 9. One that continues kept bars goes on from their last
    // note, so the join has no leap.
    int degree = tune.empty() ? 7 + 2 * r.Below(2) : tune.back().degree;
    for (int bar = fromBar; bar < 4; ++bar) {
        const int* rhythm = bar == 3 ? kEndings[r.Below(3)] : kRhythms[r.Below(8)];
        const int chord = chords[bar];
        int eighth = 0;
        for (int n = 0; n < 5 && rhythm[n] > 0; ++n) {
            // The test for the fifth entry comes first, so rhythm[n + 1] is not read past the row.
            const bool last = bar == 3 && (n == 4 || rhythm[n + 1] == 0);
            if (eighth == 0 || eighth == 4) degree = NearestChordTone(degree + r.Below(3) - 1, chord);
            else {
                static constexpr int kSteps[6] = {-2, -1, -1, 1, 1, 2};
                int step = kSteps[r.Below(6)];
                // Turns the line back towards the middle: above 11 it can only step down, below 5
                // only up. A step from 11 can still reach 13 before it turns.
                if (degree > 11) step = -std::abs(step);
                if (degree < 5) step = std::abs(step);
                degree += step;
            }
            // Once on a chord tone the root is at most four degrees below, so the walk down is
            // short: over chord 0, degree 11 ends on 7.
            if (last) {
                degree = NearestChordTone(degree, chord);
                while (((degree - chord) % 7 + 7) % 7 != 0) --degree;
            }
            // A bar's first note and the tune's last are kept, so a finished tune is not empty,
            // which Tune relies on. The random draw comes last in the test and is skipped for
            // those notes; changing that order would shift the later draws and change the tunes.
            const bool rest = !last && eighth != 0 && r.Below(8) == 0;
            if (!rest) tune.push_back({bar * 8 + eighth, rhythm[n], degree});
            eighth += rhythm[n];
        }
    }
    return tune;
}

// Builds a track's notes from its plan.
class Composer {
public:
    // Keeps references to the plan and its track, so both must outlive the composer. At 120 beats
    // a minute a beat is 0.5 s and a bar 2 s.
    explicit Composer(const TrackPlan& plan) : plan_(plan), track_(plan.track) {
        beat_ = 60.0 / track_.beatsPerMinute;
        bar_ = 4 * beat_;
    }

    // Writes the sections one after another on a running bar count. The notes are moved out at the
    // end, so a composer serves for one call.
    std::vector<Note> Compose() {
        int bar = 0;
        for (size_t s = 0; s < plan_.sections.size(); ++s) {
            const SectionPlan& section = plan_.sections[s];
            for (int b = 0; b < section.bars; ++b) Bar(section, s, b, bar + b);
            bar += section.bars;
        }
        const double end = bar * bar_;
        // Shortens notes that would ring past the end. RenderNote counts the release back from the
        // shortened length, so they still fade out rather than break off.
        for (Note& n : notes_) n.length = std::min(n.length, end - n.start);
        return std::move(notes_);
    }

private:
    // Where an eighth of a bar falls, the off-beat ones swung.
    double Eighth(int eighth) const { return (eighth / 2) * beat_ + (eighth % 2 ? plan_.swing * beat_ : 0.0); }

    void Add(double at, double seconds, int note, float loudness, Instrument instrument) {
        notes_.push_back({at, seconds, MidiToHz(note), loudness, instrument});
    }
    void Hit(double at, float loudness, Instrument instrument) {
        const double length = instrument == Instrument::OpenHat ? 0.35 : instrument == Instrument::Kick ? 0.3 : instrument == Instrument::Snare ? 0.22 : 0.09;
        notes_.push_back({at, length, 0, loudness, instrument});
    }

    // Gives a melody's tune or its answer, made on first use and kept so the melody returns
    // unchanged in later sections. Tune and answer sit side by side: melody 3 uses slots 6 and 7.
    const std::vector<TuneNote>& Tune(int melody, const int chords[4], bool answer) {
        const size_t slot = static_cast<size_t>(melody) * 2 + (answer ? 1 : 0);
        if (tunes_.size() <= slot) tunes_.resize(slot + 1);
        std::vector<TuneNote>& tune = tunes_[slot];
        if (tune.empty()) {
            const uint32_t seed = plan_.seed * 2654435761u + static_cast<uint32_t>(melody) * 97u;
            if (!answer) {
                tune = MakeTune(seed, chords, 0, {});
            } else {
                // The answer starts as the tune did, a third higher, then goes its own way.
                std::vector<TuneNote> start;
                // The inner call uses the slot just below, which already exists, so tunes_ is not
                // resized and the reference held in tune stays good.
                for (const TuneNote& n : Tune(melody, chords, false))
                    if (n.eighth < 8) start.push_back({n.eighth, n.eighths, n.degree + 2});
                tune = MakeTune(seed + 7919u, chords, 1, start);
            }
        }
        return tune;
    }

    // Writes every part of one bar. sectionBar picks the chord, the half and the phrase position
    // within the section; trackBar sets the time and the random seed.
    void Bar(const SectionPlan& section, size_t sectionIndex, int sectionBar, int trackBar) {
        const double at = trackBar * bar_;
        const int chord = section.chords[sectionBar % 4];
        const bool secondHalf = (sectionBar / 4) % 2 == 1;
        const bool lastBar = sectionBar == section.bars - 1;
        const bool lastSection = sectionIndex + 1 == plan_.sections.size();
        // Seeded by the bar's place in the track, so the bar sounds the same on each run whatever
        // was drawn before. Its one draw, 0 to 99, sets the hats' accent between 0.85 and about
        // 1.15.
        Random r{plan_.seed ^ (static_cast<uint32_t>(trackBar) * 0x9E3779B9u) ^ 0x5555u};
        // The chord: root, third and fifth, the pad's lowest note around G3 to F#4; in a section's
        // second half the root goes up an octave.
        int tones[3];
        for (int i = 0; i < 3; ++i) tones[i] = DegreeNote(track_, chord + 2 * i);
        const int low = IntoRange(tones[0], 55);
        // With the tonic at 60 in major, chord 4 has tones 67, 71, 74, which fold down to 55, 59,
        // 62. In the second half this becomes 67, 59, 62, with the third lowest; low itself stays
        // at 55 for the arpeggio.
        int voiced[3] = {low, low + (tones[1] - tones[0] + 12) % 12, low + (tones[2] - tones[0] + 12) % 12};
        if (secondHalf) voiced[0] += 12;
        // Held notes run a quarter second into the next bar so that one chord fades under the
        // next. In the track's last bar they stop at nine tenths instead, leaving a moment of
        // quiet at the end.
        const double held = lastSection && lastBar ? bar_ * 0.9 : bar_ + 0.25;
        if (section.parts & kPad)
            for (int v : voiced) Add(at, held, v, 0.035f, Instrument::Pad);
        if (section.parts & kOrgan)
            for (int beat = 0; beat < 4; beat += 2)
                for (int v : voiced) Add(at + beat * beat_, 2 * beat_ * 0.95, v, 0.04f, Instrument::Organ);

        // The arpeggio, an octave over the pad.
        if (section.parts & kArp) {
            // The fourth note is the root an octave over the first. In the second half the first
            // has already gone up, so the two are the same: a low of 55 gives 67, 71, 74, 79 and
            // then 79, 71, 74, 79.
            const int arp[4] = {voiced[0] + 12, voiced[1] + 12, voiced[2] + 12, low + 24};
            const float loud = 0.055f;
            if (section.arp == 1) {
                static constexpr int kUp[8] = {0, 1, 2, 3, 2, 1, 0, 1}, kDown[8] = {3, 2, 1, 0, 1, 2, 1, 2};
                const int* pattern = secondHalf ? kDown : kUp;
                for (int e = 0; e < 8; ++e) Add(at + Eighth(e), beat_ * 0.6, arp[pattern[e]], loud, Instrument::Pluck);
            } else if (section.arp == 2) {
                for (int x = 0; x < 16; ++x) {
                    // The second half runs down instead of up, and its last two beats go an octave
                    // higher. Sixteenths are spaced evenly and take no swing.
                    const int idx = secondHalf ? 3 - x % 4 : x % 4;
                    Add(at + x * beat_ / 4, beat_ * 0.4, arp[idx] + (x >= 8 && secondHalf ? 12 : 0), loud * (x % 4 == 0 ? 1.0f : 0.7f), Instrument::Pluck);
                }
            } else if (section.arp == 3) {
                for (int e = 1; e < 8; e += 2)
                    for (int i = 0; i < 3; ++i) Add(at + Eighth(e), beat_ * 0.35, voiced[i] + 12, loud * 0.6f, Instrument::Pluck);
                if (secondHalf) Add(at, beat_ * 0.8, low + 24, loud, Instrument::Pluck);
            }
        }

        // The bass, in the octave from C2.
        if (section.parts & kBass) {
            // Root and fifth are folded separately, the root into 36 to 47 and the fifth into 41
            // to 52, so the fifth can lie under the root: a root of 47 has its perfect fifth at
            // 42.
            const int root = IntoRange(tones[0], 36), fifth = IntoRange(tones[2], 36 + 5);
            const float loud = 0.2f;
            switch (section.bass) {
            case 1: Add(at, held, root, loud, Instrument::Bass); break;
            case 2:
                Add(at, 1.8 * beat_, root, loud, Instrument::Bass);
                Add(at + 2 * beat_, 1.8 * beat_, secondHalf ? root + 12 : fifth, loud, Instrument::Bass);
                break;
            case 3:
                for (int e = 0; e < 8; ++e) {
                    // The second half walks up to the fifth at the end of each half bar.
                    const int note = secondHalf && e % 4 == 3 ? fifth : root + (e % 2 ? 12 : 0);
                    Add(at + Eighth(e), beat_ * 0.45, note, loud * (e % 2 ? 0.7f : 1.0f), Instrument::Bass);
                }
                break;
            case 4:
                Add(at, 1.4 * beat_, root, loud, Instrument::Bass);
                Add(at + Eighth(3), 0.45 * beat_, root, loud * 0.8f, Instrument::Bass);
                Add(at + 2 * beat_, 0.9 * beat_, fifth, loud, Instrument::Bass);
                // A quieter pick-up into the next bar: a semitone under the root, or in the second
                // half two semitones over the fifth.
                Add(at + Eighth(7), 0.45 * beat_, secondHalf ? fifth + 2 : root - 1, loud * 0.8f, Instrument::Bass);
                break;
            default: break;
            }
        }

        // The tune.
        if (section.melody > 0 && (section.parts & (kLead | kBell | kFlute))) {
            // The phrase is four bars long, so an eight-bar section plays the tune in bars 0 to 3
            // and its answer in bars 4 to 7.
            const int phraseBar = sectionBar % 4;
            const bool answer = section.bars > 4 && secondHalf;
            const int shift = 12 * section.tuneOctave;
            for (const TuneNote& n : Tune(section.melody, section.chords, answer)) {
                // Tune hands back the whole phrase; this keeps the notes that begin in the present
                // bar.
                if (n.eighth / 8 != phraseBar) continue;
                const double start = at + Eighth(n.eighth % 8);
                const double length = n.eighths * beat_ / 2;
                // The tune around the octave over the tonic (C5 to E5); the bells an octave over it.
                const int note = DegreeNote(track_, n.degree);
                if (section.parts & kLead) Add(start, length * 0.92, note + shift, 0.09f, Instrument::Lead);
                if (section.parts & kFlute) Add(start, length * 0.95, note + shift, 0.1f, Instrument::Flute);
                // The bells take a fixed octave and ignore tuneOctave. The minimum length lets
                // short notes ring.
                if (section.parts & kBell) Add(start, std::max(length, 0.8), note + 12, 0.085f, Instrument::Bell);
                // The echo comes half a beat after the tune, on the bell at under half its
                // loudness.
                if (section.parts & kEcho) Add(start + beat_ / 2, std::max(length, 0.6), note + 12, 0.04f, Instrument::Bell);
            }
        }

        // The drums.
        if (section.drums >= 1) {
            // A little give in the hats' loudness, bar by bar.
            const float accent = 0.85f + 0.3f * static_cast<float>(r.Below(100)) / 100.0f;
            if (section.drums == 1) {
                Hit(at, 0.3f, Instrument::Kick);
                for (int e = 0; e < 8; ++e) Hit(at + Eighth(e), (e % 2 ? 0.05f : 0.03f) * accent, Instrument::Shaker);
                if (sectionBar % 2 == 1) Hit(at + 3 * beat_, 0.06f, Instrument::Snare);
            } else {
                // The last bar of a section leads into the next with a snare roll, which takes the
                // place of the plain snare on the fourth beat.
                const bool fill = lastBar && section.bars >= 4;
                if (sectionBar == 0) Hit(at, 0.05f, Instrument::OpenHat);
                for (int beat = 0; beat < 4; ++beat) {
                    const double b = at + beat * beat_;
                    // Driving drums kick on each beat, full ones on the first and third.
                    if (section.drums == 3 || beat % 2 == 0) Hit(b, 0.36f, Instrument::Kick);
                    if (beat % 2 == 1 && !(fill && beat == 3)) Hit(b, 0.14f, Instrument::Snare);
                }
                if (section.drums == 2 && sectionBar % 2 == 1) Hit(at + Eighth(5), 0.25f, Instrument::Kick);
                if (section.drums == 2) {
                    for (int e = 0; e < 8; ++e) Hit(at + Eighth(e), (e % 2 ? 0.045f : 0.03f) * accent, Instrument::Hat);
                    if (secondHalf)
                        for (int x = 1; x < 16; x += 2) Hit(at + x * beat_ / 4, 0.03f * accent, Instrument::Shaker);
                }
                else
                    for (int x = 0; x < 16; ++x) Hit(at + x * beat_ / 4, (x % 2 ? 0.025f : 0.04f) * accent, Instrument::Hat);
                // Four sixteenths over the last beat, growing louder: 0.06, 0.085, 0.11, 0.135.
                if (fill)
                    for (int x = 12; x < 16; ++x) Hit(at + x * beat_ / 4, 0.06f + 0.025f * static_cast<float>(x - 12), Instrument::Snare);
            }
        }
    }

    const TrackPlan& plan_;
    const MusicTrack& track_;
    double beat_, bar_;
    std::vector<Note> notes_;
    // Indexed by Tune's slot; an empty entry is a tune not made yet.
    std::vector<std::vector<TuneNote>> tunes_;
};

// The answer points into plans, so it is good only while that vector lives. Null when no track has
// the name.
const TrackPlan* FindPlan(const std::vector<TrackPlan>& plans, std::string_view name) {
    for (const TrackPlan& p : plans)
        if (p.track.name == name) return &p;
    return nullptr;
}

} // namespace

// Each section's first bar is the sum of the bars before it: 0, 4, 12, 20 and so on for the first
// track. An unknown track gives an empty list.
std::vector<MusicSection> MusicSections(std::string_view track) {
    const std::vector<TrackPlan> plans = Plans();
    std::vector<MusicSection> sections;
    if (const TrackPlan* plan = FindPlan(plans, track)) {
        int bar = 0;
        for (const SectionPlan& s : plan->sections) {
            sections.push_back({s.name, bar, s.bars});
            bar += s.bars;
        }
    }
    return sections;
}

// Composes the whole score at once but makes no sound yet; that is left to Render. Null for an
// unknown track or a rate that is not positive. The stream copies what it needs from the notes, so
// it does not depend on the local plans.
std::shared_ptr<const Stream> MakeMusic(std::string_view track, int sampleRate) {
    const std::vector<TrackPlan> plans = Plans();
    const TrackPlan* plan = FindPlan(plans, track);
    if (!plan || sampleRate <= 0) return nullptr;
    int bars = 0;
    for (const SectionPlan& s : plan->sections) bars += s.bars;
    if (bars != plan->track.bars) return nullptr; // a score that does not fill its track
    return std::make_shared<MusicStream>(Composer(*plan).Compose(), plan->track.Seconds(), sampleRate);
}

} // namespace audio
