/*
 * Plays the game by itself in simulated time and collects samples and milestones of how the run
 * went. Run repeats Step until the wanted hours are played or an error is set; each Step lets
 * Decide act on what the screen shows, then makes sure at least one frame passed. Actions go
 * through the script driver to the game's own buttons, found by scene path. Results are gathered
 * separately in AfterFrame, which the game calls back after a frame, so frames run inside an
 * action are recorded too. Waits and intervals count played seconds, not real ones. The parsers at
 * the end turn option words into a buying order and an advertisement policy.
 */
#include "platform/sim/player.h"

#include "platform/host/script_driver.h"
#include "platform/sim/stepped_game.h"

#include "ads/max_manager.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "scenes/game_scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace sim {
namespace {

// The controls the player uses, by their scene paths.
constexpr const char* kAdClose = "Game/Canvas/AdLayer/AdCard/BtnClose";
constexpr const char* kStartUI = "Game/Canvas/StartUI";
constexpr const char* kOfflineUI = "Game/Canvas/OfflineUI";
constexpr const char* kOfflineAds = "Game/Canvas/OfflineUI/Card/BtnAds";
constexpr const char* kOfflineClaim = "Game/Canvas/OfflineUI/Card/BtnClaim";
constexpr const char* kBattleUI = "Game/Canvas/BattleUI";
constexpr const char* kFight = "Game/Canvas/BattleUI/StartBattle/BtnFight";
constexpr const char* kFinish = "Game/Canvas/BattleUI/FinishBattle";
constexpr const char* kBattleDouble = "Game/Canvas/BattleUI/FinishBattle/BtnRewardAds";
constexpr const char* kBattleRetry = "Game/Canvas/BattleUI/FinishBattle/BtnTryAgain";
constexpr const char* kBattleBack = "Game/Canvas/BattleUI/FinishBattle/BtnBack";
constexpr const char* kBattleStart = "Game/Canvas/BattleUI/StartBattle";
constexpr const char* kActionOffer = "Game/Canvas/MainUI/OfferUI/ActionOffer";
constexpr const char* kItemOffer = "Game/Canvas/MainUI/OfferUI/ItemOffer";
constexpr const char* kTryAgain = "Game/Canvas/InternetState/Card/BtnTryAgain";
constexpr const char* kSell = "Game/Canvas/MainUI/BtnSell";
constexpr const char* kBattle = "Game/Canvas/MainUI/BtnBattle";
constexpr const char* kBuyTool = "Game/Canvas/MainUI/LiftingTool/BtnBuy";
constexpr const char* kToolForAd = "Game/Canvas/MainUI/LiftingTool/BtnAds";
constexpr const char* kOpenUpgrades = "Game/Canvas/MainUI/BtnUpgrade";
constexpr const char* kUpgradePanel = "Game/Canvas/PnlUpgrade";
constexpr const char* kCloseUpgrades = "Game/Canvas/PnlUpgrade/Card/BtnClose";

// Only the three upgrades have a row. Purchase::Tool would fall through to the offline income row,
// so callers must deal with it first, as Buy does.
std::string UpgradeRow(Purchase p) {
    const char* row = p == Purchase::Speed     ? "LiftSpeed"
                      : p == Purchase::Earning ? "Earning"
                                               : "OfflineIncome";
    return std::string("Game/Canvas/PnlUpgrade/Card/Content/") + row;
}

// The same holds here: Shop checks for Purchase::Tool before it calls this.
Helper::IndexUpgradeItem UpgradeOf(Purchase p) {
    return p == Purchase::Speed     ? Helper::IndexUpgradeItem::TimeLift
           : p == Purchase::Earning ? Helper::IndexUpgradeItem::Earning
                                    : Helper::IndexUpgradeItem::OfflineIncome;
}

class Player {
  public:
    // The options and their strategy are kept by reference, so they must outlive the player. The
    // callback holds this object's address, so the player must stay where it was built.
    explicit Player(const RunOptions& o)
        : o_(o), s_(o.strategy),
          game_(FreshRunOptions(o.dataDir, o.shippedDir, o.seed, o.frameTime, o.adFill)), driver_(game_) {
        game_.afterFrame = [this] { AfterFrame(); };
        game_.SetFastForward(o.fastForward);
    }

    RunResult Run(const std::function<void(double)>& progress) {
        const auto started = std::chrono::steady_clock::now();
        const double target = o_.hours * 3600.0;
        // Starting below zero makes the first step report at once; after that progress is called
        // for each further half percent or more.
        double reported = -1;
        while (game_.played() < target && result_.error.empty()) {
            Step();
            const double share = std::min(1.0, game_.played() / target);
            if (progress && share - reported >= 0.005) {
                progress(share);
                reported = share;
            }
        }
        // A stall still open at the end would otherwise be missing from the milestones.
        EndStall(game_.played());
        // The player leaves the game as on a phone (it goes to the background), so the run's save
        // folder ends with the record as played.
        driver_.Execute("pause");
        if (progress) progress(1.0);
        result_.frames = game_.frames();
        result_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The result is moved out, so a player is good for one Run.
        return std::move(result_);
    }

  private:
    double Played() const { return game_.played(); }

    // The object at one of the fixed paths above, looked up again only once objects were
    // destroyed or the game relaunched.
    eng::GameObject* Find(const char* path) {
        eng::World& world = game_.world();
        // Cached pointers are dropped when the world is another one or has destroyed anything,
        // since any of them might then dangle.
        if (&world != foundIn_ || world.DestroyCount() != foundAt_) {
            found_.clear();
            foundIn_ = &world;
            foundAt_ = world.DestroyCount();
        }
        // Paths are compared by address, not by their text, so this lookup is meant for the
        // constants above and other literals. A path built at run time must use the std::string
        // overloads.
        for (const auto& [p, o] : found_)
            if (p == path) return o;
        eng::GameObject* o = world.Find(path);
        // Only hits are kept, so an object that does not exist yet is searched for again at the
        // next call.
        if (o) found_.emplace_back(path, o);
        return o;
    }
    eng::GameObject* Shown(const char* path) {
        eng::GameObject* o = Find(path);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    bool Pressable(const char* path) {
        eng::GameObject* o = Find(path);
        return o && o->activeInHierarchy() && Pressable(*o);
    }
    // Searches the world afresh each time, because a temporary string's address could not serve as
    // a key in the cache.
    bool Pressable(const std::string& path) {
        eng::GameObject* o = game_.world().Find(path);
        return o && o->activeInHierarchy() && Pressable(*o);
    }
    static bool Pressable(eng::GameObject& o) {
        const auto* b = o.GetComponent<eng::Button>();
        return b && b->IsInteractable();
    }
    // Presses a control as a player would (through the script driver's `press`), but not the
    // same one again within half a second: a panel popping out still shows its close button.
    bool Press(const char* path) { return Pressable(path) && Press(std::string(path)); }
    bool Press(const std::string& path) {
        if (!Pressable(path)) return false;
        const auto last = lastPress_.find(path);
        if (last != lastPress_.end() && Played() - last->second < 0.5) return false;
        // The time is noted before the command runs, so a press that fails also has to wait half a
        // second before the next try.
        lastPress_[path] = Played();
        return driver_.Execute("press " + path).value("ok", false);
    }
    void Frame() { game_.Frames(1); }
    void Tap() { driver_.Execute("tap"); }
    bool AdGapOver() const { return Played() >= nextAdAllowed_; }
    // The gap is counted from the moment of asking, not from the end of the advertisement.
    void NoteAdAsked() { nextAdAllowed_ = Played() + s_.adGapSeconds; }

    void Step() {
        // A driver command may run frames of its own. When none passed, one is run here; without
        // it a step that only waits would leave the played time still and Run would never end.
        const uint64_t before = game_.frames();
        Decide();
        if (game_.frames() == before) Frame();
    }

    // The first state that matches takes the whole step, so the order of the checks is a priority:
    // an advertisement comes before any card, and cards and panels before the main screen. Moving
    // a check down would let the player act on something that is covered.
    void Decide() {
        eng::World& world = game_.world();
        const GameConfig* config = GameConfig::Instance;
        if (config && !config->startupError.empty()) {
            result_.error = "the game did not start: " + config->startupError;
            return;
        }
        // While the game loads there is nothing to press; Step lets a frame pass and asks again.
        if (!config || !config->loadingDone || world.ActiveScene() != scenes::kMainScene ||
            !GameManager::Instance)
            return;
        if (MAXManager::Instance && MAXManager::Instance->AdOnScreen()) {
            Press(kAdClose); // shown once the advertisement has played its few seconds
            return;
        }
        if (Shown(kStartUI)) {
            driver_.Execute("type Game/Canvas/StartUI/Card/InputName Sim");
            Press("Game/Canvas/StartUI/Card/BtnStart");
            return;
        }
        // Press answers false when the button is hidden or disabled, so it serves as the test as
        // well as the action.
        if (Press(kTryAgain)) return;
        if (Shown(kOfflineUI)) return WelcomeBack();
        if (Shown(kBattleUI)) return Battle();
        if (Shown(kActionOffer)) return Offer(std::string(kActionOffer) + "/Card/");
        if (Shown(kItemOffer)) return Offer(std::string(kItemOffer) + "/Card/");
        if (Shown(kUpgradePanel)) {
            Press(kCloseUpgrades);
            return;
        }
        if (CloseUnknownPanel()) return;
        MainScreen();
    }

    // A panel this player does not know (the bag, or one added later) shows a close button on
    // the main screen: it closes it rather than tap at a dimmed screen. Looked at once a second:
    // the topmost drawn close button that can be pressed (found by the objects alone, not by
    // where they are placed, so it sees the same with the presentation skipped).
    bool CloseUnknownPanel() {
        if (Played() < nextPanelLook_) return false;
        // The next look is set before searching, so a search that finds nothing also waits a
        // second.
        nextPanelLook_ = Played() + 1;
        const eng::GameObject* close = nullptr;
        game_.world().ui().ForEachDrawnObject([&close](const eng::GameObject& o) {
            if (o.Name() != "BtnClose" || !o.Parent()) return;
            // Each match replaces the one before, so the last one drawn, which lies on top, is the
            // one pressed.
            if (const auto* b = o.GetComponent<eng::Button>(); b && b->enabled() && b->IsInteractable()) close = &o;
        });
        return close && Press(close->Path());
    }

    // offlineSince_ holds three states: negative while the card has not been seen, the time it was
    // first seen while waiting, and infinity once the advertisement was asked for. If the card
    // appears at 100 s and no advertisement can be pressed, the claim follows after 105 s. A
    // player who wants no advertisement claims at once.
    void WelcomeBack() {
        if (offlineSince_ < 0) offlineSince_ = Played();
        // An advertisement is asked for at start-up; wait a few seconds for it before claiming.
        const bool wantsAd = s_.watchAds != AdWatch::Never && o_.adFill == eng::AdOutcome::Fill;
        if (wantsAd && Press(kOfflineAds)) {
            NoteAdAsked();
            // Subtracting infinity gives a value that is never above 5, so the plain claim is not
            // pressed after the advertisement was asked for. MainScreen sets the state back.
            offlineSince_ = std::numeric_limits<double>::infinity();
            return;
        }
        if (!wantsAd || Played() - offlineSince_ > 5) Press(kOfflineClaim);
    }

    // Three phases: the start card, the finish card, and the fight itself when neither is shown.
    // Each flag is cleared in a phase that comes before its use, so it holds for one battle.
    void Battle() {
        if (Shown(kBattleStart)) {
            Press(kFight);
            askedDouble_ = false;
            return;
        }
        if (Shown(kFinish)) {
            // The finish card stays up for several steps, and the flag counts the battle only on
            // the first. A retry button that can be pressed is what marks a loss.
            if (!battleCounted_) {
                battleCounted_ = true;
                const bool lost = Pressable(kBattleRetry);
                ++(lost ? sample_.battlesLost : sample_.battlesWon);
                result_.milestones.push_back({Played(), "battle", lost ? "lost" : "won", 0});
            }
            if (s_.watchAds != AdWatch::Never && !askedDouble_ && Pressable(kBattleDouble)) {
                // Set whether or not the press works, so the doubling is tried once per battle and
                // the next step goes on to the back button.
                askedDouble_ = true;
                Press(kBattleDouble);
                return;
            }
            Press(kBattleBack);
            return;
        }
        // Reaching the fight makes the next finish card count as a new battle.
        battleCounted_ = false;
        TapWhenDue();
    }

    // Accepting needs a policy other than Never, the gap to be over and a button that can be
    // pressed; if one is missing the offer is closed, so it cannot hold up the run.
    void Offer(const std::string& card) {
        if (s_.watchAds != AdWatch::Never && AdGapOver() && Press(card + "BtnAccept")) {
            NoteAdAsked();
            return;
        }
        Press(card + "BtnClose");
    }

    // Does at most one thing per step, in this order: end the session, battle, sell, shop, tap.
    // Zero in the strategy turns off session ends, battles, either kind of sale or tapping.
    // Getting here also means the welcome-back card is gone, so its state is cleared.
    void MainScreen() {
        offlineSince_ = -1;
        const double now = Played();
        if (s_.sessionMinutes > 0 && now - sessionStart_ >= s_.sessionMinutes * 60) return Relaunch();
        // The timer moves only when the button can be pressed, so a battle that is due waits for
        // it instead of being skipped.
        if (s_.battleEverySeconds > 0 && now >= nextBattle_ && Pressable(kBattle)) {
            nextBattle_ = now + s_.battleEverySeconds;
            Press(kBattle);
            return;
        }
        const int64_t lift = GameConfig::Instance->Lift();
        const bool sellByAmount = s_.sellAtLift > 0 && lift >= s_.sellAtLift;
        const bool sellByTime = s_.sellEverySeconds > 0 && now >= nextSell_ && lift > 0;
        if (sellByAmount || sellByTime) {
            // A sale set off by the amount alone leaves the timer as it was, so the timed sales
            // keep their own rhythm.
            if (sellByTime) nextSell_ = now + s_.sellEverySeconds;
            Press(kSell);
            return;
        }
        if (now >= nextShop_) {
            // Set before shopping, so a visit that buys nothing also waits the full interval.
            nextShop_ = now + s_.buyEverySeconds;
            Shop();
            return;
        }
        TapWhenDue();
    }

    void TapWhenDue() {
        if (s_.tapsPerSecond <= 0 || Played() < nextTap_) return;
        // Counting from the time the tap was due keeps the average rate when frames fall a little
        // late: at 4 taps a second, a tap due at 10.00 and made at 10.02 is followed by one at
        // 10.25. The max stops a burst of missed taps after a long break: due at 10 but made at
        // 12, the next is due at 12, not 10.25.
        nextTap_ = std::max(nextTap_ + 1.0 / s_.tapsPerSecond, Played());
        Tap();
    }

    // What the next step of a purchase costs; nothing when there is none (all bought, top level).
    std::optional<int64_t> Price(Purchase p) {
        const GameConfig& c = *GameConfig::Instance;
        if (p == Purchase::Tool) {
            const std::vector<LiftTool*> next = GameManager::Instance->GetNextTools();
            // An empty list means every tool is bought; otherwise the first one listed is the next
            // to buy.
            if (next.empty()) return std::nullopt;
            return next.front()->price;
        }
        const GameData& d = c.gameData;
        const Tools& t = c.gameTools;
        // A level is an index into its table, so a next step exists only while level + 1 is still
        // inside: in a table of 5, level 3 has a price and level 4 has none. The two upgrades
        // below follow the same rule.
        if (p == Purchase::Speed)
            return static_cast<size_t>(d.LevelLift()) + 1 < t.TimeLifts.size()
                       ? std::optional(c.TimeLiftPrice())
                       : std::nullopt;
        if (p == Purchase::Earning)
            return static_cast<size_t>(d.LevelEarning()) + 1 < t.Earnings.size()
                       ? std::optional(static_cast<int64_t>(c.EarningPrice()))
                       : std::nullopt;
        return static_cast<size_t>(d.LevelOfflineIncome()) + 1 < t.OfflineIncomes.size()
                   ? std::optional(static_cast<int64_t>(c.OfflineIncomePrice()))
                   : std::nullopt;
    }

    void Shop() {
        const GameConfig& c = *GameConfig::Instance;
        const int64_t gold = c.Gold();
        // Worth is the gold in hand plus what the unsold lift would bring, and it serves only to
        // detect stalls. With 100 gold, a lift of 50 and 2 gold per lift it is 200, so a price of
        // 180 is within reach though it cannot be paid yet. Doubles keep the product from
        // overflowing an integer.
        const double worth = static_cast<double>(gold) +
                             static_cast<double>(c.Lift()) * static_cast<double>(c.gameData.GoldPerLift());
        std::optional<Purchase> pick, forAd;
        int64_t pickPrice = 0;
        bool anyWithinReach = false;
        for (Purchase p : s_.buyOrder) {
            const std::optional<int64_t> price = Price(p);
            if (!price) continue;
            if (static_cast<double>(*price) <= worth) anyWithinReach = true;
            const bool affordable = p == Purchase::Tool ? *price <= gold : c.EnoughGoldUpgrade(UpgradeOf(p));
            // Without cheapestFirst the first affordable entry of buyOrder stays picked. With it a
            // strictly lower price takes over, so equal prices go to the earlier entry.
            if (affordable && (!pick || (s_.cheapestFirst && *price < pickPrice))) {
                pick = p;
                pickPrice = *price;
            }
            // Remembers the first entry that gold cannot buy, as the one worth an advertisement.
            if (!affordable && !forAd) forAd = p;
        }
        // stallFrom_ keeps the moment the stall began, so later visits do not move it. Entries
        // without a price are not within reach, so having nothing left to buy counts as a stall
        // too.
        if (anyWithinReach)
            EndStall(Played());
        else if (stallFrom_ < 0)
            stallFrom_ = Played();

        // Gold goes first: an advertisement is used only when nothing is affordable, the policy is
        // Always, the gap is over and advertisements are set to fill.
        if (pick) {
            Buy(*pick, false);
        } else if (forAd && s_.watchAds == AdWatch::Always && AdGapOver() &&
                   o_.adFill == eng::AdOutcome::Fill) {
            if (Buy(*forAd, true)) NoteAdAsked();
        }
    }

    // Buys through the shop's buttons: the weight's buy button, or the upgrade panel's row.
    bool Buy(Purchase p, bool forAd) {
        // The tool's buttons are on the main screen, so no panel has to be opened for it.
        if (p == Purchase::Tool) return Press(forAd ? kToolForAd : kBuyTool);
        if (!Press(kOpenUpgrades)) return false;
        // The frame lets the panel open before its row is pressed.
        Frame();
        const bool bought = Press(UpgradeRow(p) + (forAd ? "/BtnAds" : "/BtnBuy"));
        Frame();
        // An advertisement covers the panel, so the panel is left open then; Decide closes it once
        // the advertisement is gone.
        if (!(MAXManager::Instance && MAXManager::Instance->AdOnScreen())) Press(kCloseUpgrades);
        return bought;
    }

    // The order makes the gap look like an absence: the game is paused first, then the clock moves
    // on, then the game starts again and sees the later time. An awayMinutes of 1.5 sends "clock
    // +90".
    void Relaunch() {
        driver_.Execute("pause");
        std::ostringstream away;
        away << "clock +" << static_cast<int64_t>(std::llround(s_.awayMinutes * 60));
        driver_.Execute(away.str());
        driver_.Execute("restart");
        // A new world could have the old one's address and destroy count, which Find could not
        // tell apart, so the cache is emptied by hand.
        found_.clear();
        sessionStart_ = Played();
        ++sample_.sessions;
        result_.milestones.push_back({Played(), "session", std::to_string(sample_.sessions), 0});
    }

    // Writes a milestone only for a stall longer than stallSeconds, stamped with its start and
    // carrying its length. A negative stallFrom_ means no stall is open, so calling this at any
    // time is harmless.
    void EndStall(double now) {
        if (stallFrom_ >= 0 && now - stallFrom_ > o_.stallSeconds)
            result_.milestones.push_back({stallFrom_, "stall", "", now - stallFrom_});
        stallFrom_ = -1;
    }

    // After every frame: the milestones reached and the samples due.
    void AfterFrame() {
        const GameConfig* c = GameConfig::Instance;
        if (!c || !c->loadingDone) return;
        const double now = Played();
        const bool adOn = MAXManager::Instance && MAXManager::Instance->AdOnScreen();
        // Counts the change from hidden to shown, so an advertisement that stays up for many
        // frames counts once.
        if (adOn && !adWasOn_) {
            ++sample_.ads;
            result_.milestones.push_back({now, "ad", "", 0});
        }
        adWasOn_ = adOn;
        const GameData& d = c->gameData;
        const auto& tools = c->gameTools.liftTools;
        int owned = 0;
        // The list only grows and is kept through relaunches, so a tool is reported once in the
        // whole run.
        if (everOwned_.size() < tools.size()) everOwned_.resize(tools.size(), false);
        for (size_t i = 0; i < tools.size(); ++i) {
            if (!tools[i].Owned) continue;
            ++owned;
            // Tools already owned at time zero are marked without a milestone, as they were not
            // earned in the run.
            if (!everOwned_[i] && now > 0 && i > 0) result_.milestones.push_back({now, "tool", std::to_string(i), 0});
            everOwned_[i] = true;
            if (tools[i].Using) sample_.tool = static_cast<int>(i);
        }
        sample_.toolsOwned = owned;
        Level("speed", d.LevelLift(), sample_.levelSpeed, maxLevel_[0]);
        Level("earning", d.LevelEarning(), sample_.levelEarning, maxLevel_[1]);
        Level("offline", d.LevelOfflineIncome(), sample_.levelOffline, maxLevel_[2]);
        // The tiny tolerance takes up rounding in the added-up time: a sample due at 60 is still
        // taken at 59.9999999999. Adding a fixed step to nextSample_, not to now, keeps late
        // frames from shifting the later samples.
        if (now + 1e-9 < nextSample_) return;
        nextSample_ += o_.sampleSeconds;
        sample_.played = now;
        sample_.gold = d.Gold();
        sample_.lift = d.Lift();
        sample_.highScore = d.HighScore();
        sample_.height =
            GameManager::Instance ? GameManager::Instance->CharScale(false, -1) : c->CharScale(d.Lift());
        sample_.rank = c->FindPlayerRank();
        // A copy is stored and sample_ is not cleared, so the counts of advertisements, battles
        // and sessions in each sample are totals since the start.
        result_.samples.push_back(sample_);
    }

    // A milestone for each level reached for the first time (boosted levels count too).
    void Level(const char* kind, int32_t level, int& shown, int& best) {
        // A jump over several levels gives one milestone for each: from a best of 2 to level 5 it
        // adds 3, 4 and 5. If the level falls back, shown follows it down but best stays, so
        // regaining it adds nothing.
        for (int l = best + 1; l <= level; ++l)
            result_.milestones.push_back({Played(), kind, std::to_string(l), 0});
        best = std::max(best, level);
        shown = level;
    }

    const RunOptions& o_;
    const Strategy& s_;
    SteppedGame game_;
    host::ScriptDriver driver_;
    RunResult result_;
    Sample sample_;
    std::vector<bool> everOwned_{true}; // by catalog index (the first tool is had from the start)
    int maxLevel_[3] = {0, 0, 0};        // speed, earning, offline
    std::map<std::string, double> lastPress_;
    std::vector<std::pair<const char*, eng::GameObject*>> found_;
    const eng::World* foundIn_ = nullptr;
    uint64_t foundAt_ = 0;
    double nextSample_ = 0, nextTap_ = 0, nextSell_ = 0, nextShop_ = 0, nextBattle_ = 0, nextAdAllowed_ = 0;
    // The two that start at -1 use a negative value for "not running", because 0 is a valid played
    // time.
    double sessionStart_ = 0, stallFrom_ = -1, offlineSince_ = -1, nextPanelLook_ = 0;
    bool adWasOn_ = false, askedDouble_ = false, battleCounted_ = false;
};

} // namespace

RunResult PlayRun(const RunOptions& options, const std::function<void(double)>& progress) {
    Player player(options);
    return player.Run(progress);
}

// ParseBuyOrder compares against these names, so changing one also changes the word the option
// accepts.
const char* PurchaseName(Purchase p) {
    switch (p) {
    case Purchase::Tool:
        return "tool";
    case Purchase::Speed:
        return "speed";
    case Purchase::Earning:
        return "earning";
    case Purchase::Offline:
        return "offline";
    }
    return "?";
}

// Reads a comma-separated order: "cheapest,tool,speed" gives Tool and Speed with cheapestFirst
// true. An unknown or repeated word, "cheapest" anywhere but first, or an order with no purchase
// in it is refused. cheapestFirst may be null and is written only on success.
std::optional<std::vector<Purchase>> ParseBuyOrder(const std::string& text, bool* cheapestFirst) {
    std::vector<Purchase> order;
    bool cheapest = false;
    // The one way to ask for an empty order; an empty text is refused below.
    if (text == "none") {
        if (cheapestFirst) *cheapestFirst = false;
        return order;
    }
    std::istringstream in(text);
    std::string word;
    bool first = true;
    while (std::getline(in, word, ',')) {
        if (first && word == "cheapest") {
            cheapest = true;
        } else {
            std::optional<Purchase> p;
            for (Purchase q : {Purchase::Tool, Purchase::Speed, Purchase::Earning, Purchase::Offline})
                if (word == PurchaseName(q)) p = q;
            if (!p || std::find(order.begin(), order.end(), *p) != order.end()) return std::nullopt;
            order.push_back(*p);
        }
        first = false;
    }
    if (order.empty()) return std::nullopt;
    if (cheapestFirst) *cheapestFirst = cheapest;
    return order;
}

// The words must match exactly, in lower case; anything else gives no value, so the caller can
// tell a mistake from a choice.
std::optional<AdWatch> ParseAdWatch(const std::string& text) {
    if (text == "never") return AdWatch::Never;
    if (text == "offers") return AdWatch::Offers;
    if (text == "always") return AdWatch::Always;
    return std::nullopt;
}

} // namespace sim
