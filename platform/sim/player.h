// player.h: a simulated player who plays the real game through its controls by a strategy (how
// fast it taps, when it sells, what it buys first, whether it watches advertisements, fights
// battles and leaves between sessions) and records the run: a sample of the player's state
// every few seconds and a milestone at each purchase, level, session and stall.
#pragma once
#include "engine/services_headless.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The things a player can spend gold on.
enum class Purchase { Tool, Speed, Earning, Offline };
// Which advertisements the player agrees to watch.
enum class AdWatch {
    Never,  // closes every card and claims without an advertisement
    Offers, // accepts offer cards, the triple welcome-back claim and the doubled battle payout
    Always, // also takes weights and upgrade levels for advertisements whenever it may
};

struct Strategy {
    double tapsPerSecond = 4;     // 0: never taps (the lifts run by themselves)
    int64_t sellAtLift = 0;       // sells once this many lift points are held (0: off)
    double sellEverySeconds = 10; // sells this often (0: off)
    std::vector<Purchase> buyOrder{Purchase::Tool, Purchase::Earning, Purchase::Speed, Purchase::Offline};
    bool cheapestFirst = false; // buys the cheapest affordable entry of buyOrder instead of the first
    double buyEverySeconds = 2; // how often it looks at the shop
    AdWatch watchAds = AdWatch::Offers;
    double adGapSeconds = 60;      // at least this much play between advertisements it asks for
    double battleEverySeconds = 0; // fights a battle this often once the button can be pressed (0: never)
    double sessionMinutes = 0;     // leaves after this much play and comes back (0: one session)
    double awayMinutes = 60;       // time away between sessions (the device clock moves on)
};

struct RunOptions {
    Strategy strategy;
    uint64_t seed = 1;
    double hours = 1;          // real time played, over every session
    double sampleSeconds = 60; // one sample this often
    double stallSeconds = 300; // nothing of buyOrder affordable for longer than this is a stall
    float frameTime = 1.0f / 60.0f;
    bool fastForward = false; // skips what only shows; the same run, only faster
    eng::AdOutcome adFill = eng::AdOutcome::Fill;
    std::string dataDir;    // the run's save folder (made fresh)
    std::string shippedDir; // the balance tables (empty: the repository's data/)
};

// The player's state at one moment.
struct Sample {
    double played = 0; // real seconds played
    double height = 0, highScore = 0;
    int64_t gold = 0, lift = 0;
    int tool = 0; // catalog index of the tool in hand
    int toolsOwned = 0;
    int levelSpeed = 0, levelEarning = 0, levelOffline = 0;
    int rank = 0;
    int sessions = 1, ads = 0, battlesWon = 0, battlesLost = 0;
};

// Something that happened: "tool" (detail: the catalog index now owned), "speed", "earning",
// "offline" (the level reached), "session" (its number), "ad", "battle" (won/lost), "stall"
// (from `played` for `length` seconds with nothing affordable).
struct Milestone {
    double played = 0;
    std::string kind;
    std::string detail;
    double length = 0;
};

struct RunResult {
    std::vector<Sample> samples;
    std::vector<Milestone> milestones;
    uint64_t frames = 0;
    double wallSeconds = 0;
    std::string error; // empty when the run finished
};

// Plays one run. `progress` (optional) hears the share done, 0 to 1, now and then.
RunResult PlayRun(const RunOptions& options, const std::function<void(double)>& progress = {});

// Parses "tool,earning,speed,offline" (or "cheapest" as a first entry, then the order); nothing on
// a bad word.
std::optional<std::vector<Purchase>> ParseBuyOrder(const std::string& text, bool* cheapestFirst);
const char* PurchaseName(Purchase p);
std::optional<AdWatch> ParseAdWatch(const std::string& text);

} // namespace sim
