// game_sounds.h: the game's sounds, synthesised in code, so no audio file ships with it. The
// effects are made when the game starts, as 48 kHz float clips; the music tracks are streams,
// made a block at a time just ahead of where they play. Every sound comes out the same on every run.
#pragma once
#include "platform/audio/mixer.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace audio {

// The effects' lengths, known without making them (the headless device times its voices by them).
inline constexpr double kLiftingSeconds = 0.55, kBuyItemSeconds = 0.75, kSellSeconds = 0.5, kMoneySeconds = 0.5;
inline constexpr double kTapSeconds = 0.12, kClickSeconds = 0.1, kPanelOpenSeconds = 0.32, kPanelCloseSeconds = 0.28,
                        kTickSeconds = 0.16, kGoSeconds = 0.5, kWinSeconds = 1.1, kLoseSeconds = 0.95,
                        kClaimSeconds = 0.85, kUpgradeSeconds = 0.8;
inline constexpr int kLiftingTakes = 5;
// A lift's sound plays this much above or below its pitch, at random.
inline constexpr float kLiftingPitchSpread = 0.04f;

// A music track as its score declares it: a key (the tonic as a MIDI note, major or minor), a
// tempo and a number of four-beat bars; it lasts bars * 4 beats.
struct MusicTrack {
    std::string_view name;
    int tonic;
    bool minor;
    int beatsPerMinute;
    int bars;
    constexpr double Seconds() const { return bars * 4 * 60.0 / beatsPerMinute; }
};
// The playlist's tracks, in the order the game plays them.
inline constexpr MusicTrack kMusicTracks[] = {{"Music", 60, false, 120, 52},  // C major, bright and busy
                                              {"Music2", 65, false, 100, 44}, // F major, laid back and swung
                                              {"Music3", 64, true, 90, 40}};  // E minor, gentle
inline constexpr double kMusicSeconds = kMusicTracks[0].Seconds(), kMusic2Seconds = kMusicTracks[1].Seconds(),
                        kMusic3Seconds = kMusicTracks[2].Seconds();

struct ClipLength {
    std::string_view name;
    double seconds;
};
inline constexpr ClipLength kGameClips[] = {
    {"Lifting", kLiftingSeconds}, {"BuyItem", kBuyItemSeconds},     {"btnSell", kSellSeconds},
    {"Money", kMoneySeconds},     {"Tap", kTapSeconds},             {"Click", kClickSeconds},
    {"PanelOpen", kPanelOpenSeconds}, {"PanelClose", kPanelCloseSeconds}, {"Tick", kTickSeconds},
    {"Go", kGoSeconds},           {"Win", kWinSeconds},             {"Lose", kLoseSeconds},
    {"Claim", kClaimSeconds},     {"Upgrade", kUpgradeSeconds},     {"Music", kMusicSeconds},
    {"Music2", kMusic2Seconds},   {"Music3", kMusic3Seconds}};
// The length of a game clip in seconds; 0 for a name that is none of them.
double ClipSeconds(std::string_view name);

// The takes of an effect by name (one for most, kLiftingTakes for "Lifting"); none for a name that
// is no effect. "Lifting": an effortful swell of breath and strain, each take its own voice.
// "BuyItem": a bright rising chime. "btnSell": a register click and bell. "Money": coins
// clinking. "Tap": a soft tock. "Click": a crisp button click. "PanelOpen"/"PanelClose": a
// swish rising and falling. "Tick": a count-down beep; "Go": a brighter, longer one. "Win": a
// short fanfare. "Lose": a gentle falling line. "Claim": coins and a chime. "Upgrade": a rising
// sparkle.
std::vector<Clip> SynthEffect(std::string_view name);
// How many takes an effect has (0: no effect of that name), and one of them by its number.
int EffectTakes(std::string_view name);
Clip SynthTake(std::string_view name, int take);

// A track's sections as its score lays them out.
struct MusicSection {
    std::string_view name; // "intro", "theme", "variation", ...
    int firstBar, bars;
};
std::vector<MusicSection> MusicSections(std::string_view track);
// A track of kMusicTracks made at `sampleRate` frames a second (the mixer's, or a lower one to
// look at it quickly); nullptr for a name that is none.
std::shared_ptr<const Stream> MakeMusic(std::string_view track, int sampleRate = kSampleRate);

// Adds every effect under its name, to be made at its first play or ahead by MusicAhead, and the
// music tracks as streams.
void AddGameSounds(Mixer& mixer);

// Makes the sounds ahead of their use, a frame's share at each Step, so that no frame pays for
// much: first the effects still waiting, a take at a time, then the music ahead of where it plays.
class MusicAhead {
public:
    // Works until the deadline has passed (at least one take or one block of music while a
    // track has room ahead); answers whether it is to be called again (always: the music plays on).
    bool Step(Mixer& mixer, std::chrono::steady_clock::time_point deadline);

private:
    size_t effect_ = 0;       // the one of kGameClips in hand
    std::vector<Clip> takes_; // its takes made so far
};

} // namespace audio
