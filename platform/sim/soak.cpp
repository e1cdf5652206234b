/*
 * Plays the game with seeded random input until the wanted playing time is reached or a check
 * fails. Each turn, Act draws a number, turns it into script text and has the driver run it on the
 * stepped game. The game calls Check back after each frame, so a failure can come in the middle of
 * a command; it clears result_.ok, and the loop in Run stops once that turn ends. Leftover bus
 * listeners are looked at separately, right after a teardown.
 */
#include "platform/sim/soak.h"

#include "platform/host/script_driver.h"
#include "platform/sim/stepped_game.h"

#include "ads/max_manager.h"
#include "core/game_config.h"
#include "engine/ui.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <vector>

namespace sim {
namespace {

// Names a player might type, from the plain to the hostile.
const char* const kTexts[] = {
    "Ada",          "",        "   ",        "Zoë Müller",
    "\"quoted\"",   "\\u0000", "名前テスト", "a-very-long-name-that-goes-on-and-on-past-any-limit-0123456789",
    "<b>&amp;</b>", "😀😀😀"};

class Soaker {
  public:
    explicit Soaker(const SoakOptions& o)
        : o_(o), rng_(o.seed), game_(FreshRunOptions(o.dataDir, o.shippedDir, o.seed, o.frameTime)),
          driver_(game_) {
        game_.afterFrame = [this] { Check(); };
    }

    SoakResult Run(const std::function<void(double)>& progress) {
        const auto started = std::chrono::steady_clock::now();
        const double target = o_.minutes * 60;
        double reported = -1;
        while (result_.ok && game_.played() < target) {
            Act();
            // reported starts at -1, so the first turn reports; after that the 0.005 step means at
            // most one call per 18 played seconds of a 60-minute run. The last command can run
            // past the target, hence the cap at 1.
            if (progress && game_.played() / target - reported >= 0.005) {
                reported = game_.played() / target;
                progress(std::min(1.0, reported));
            }
        }
        if (result_.ok) {
            // Shutdown has to come first: the count CheckTeardown reads is written while the world
            // is torn down. Frames and played time are kept outside the world, so they can still
            // be read below.
            game_.Shutdown();
            CheckTeardown("the end");
        }
        result_.frames = game_.frames();
        result_.played = game_.played();
        result_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Moves the result out, and the game may be shut down by now, so Run is good for one call
        // per Soaker.
        return std::move(result_);
    }

  private:
    void Fail(const std::string& what) {
        if (!result_.ok) return;
        result_.ok = false;
        std::ostringstream s;
        s << "invariant failed at frame " << game_.frames() << " (seed " << o_.seed << ", " << game_.played()
          << " s played, during \"" << lastAction_ << "\"): " << what;
        result_.failure = s.str();
    }

    void Check() {
        if (!result_.ok) return;
        if (auto broken = CheckInvariants()) return Fail(*broken);
        const GameConfig* c = GameConfig::Instance;
        if (c && !c->startupError.empty()) return Fail("the game did not start: " + c->startupError);
        if (c && c->loadingDone) {
            int owned = 0;
            for (const LiftTool& t : c->gameTools.liftTools)
                owned += t.Owned ? 1 : 0;
            result_.mostToolsOwned = std::max(result_.mostToolsOwned, owned);
            if (c->GetGameMode() == Helper::GameMode::Battle) ++result_.battles;
        }
    }

    void CheckTeardown(const char* when) {
        if (const size_t left = game_.leftoverHandlers())
            Fail(std::to_string(left) +
                 " bus listeners were still subscribed after the world's teardown at " + when);
    }

    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    void Do(const std::string& kind, const std::string& command) {
        ++result_.actions[kind];
        // Set before Execute, because frames run inside it and Fail quotes this text.
        lastAction_ = command;
        driver_.Execute(command);
    }

    std::string RandomControl(bool buttonsOnly) {
        const std::vector<eng::ControlInfo> controls = game_.world().ui().VisibleControls();
        std::vector<const eng::ControlInfo*> picks;
        for (const eng::ControlInfo& c : controls)
            if (!buttonsOnly || (c.kind == eng::ControlKind::Button && c.interactable)) picks.push_back(&c);
        if (picks.empty()) return "";
        return picks[static_cast<size_t>(Roll(static_cast<int>(picks.size())))]->path;
    }

    void Act() {
        const eng::Input& in = game_.world().input();
        // The bands below split 0 to 999, so a band's width is its share in thousandths: r = 450
        // falls in 380 to 619, a press, which gets 240 of 1000 turns.
        const int r = Roll(1000);
        std::ostringstream cmd;
        // The classic locale keeps the decimal point a dot in the command text, whatever the
        // global locale is.
        cmd.imbue(std::locale::classic());
        if (r < 300) {
            Do("tap", "tap");
        } else if (r < 380) {
            cmd << "tap " << Uniform(-10, in.screenWidth + 10) << ' ' << Uniform(-10, in.screenHeight + 10);
            Do("tap at a point", cmd.str());
        } else if (r < 620) {
            const std::string path = RandomControl(true);
            if (!path.empty()) Do("press", "press " + path);
        } else if (r < 660) {
            const std::string path = RandomControl(false);
            if (!path.empty()) Do("tap a control", "tap " + path);
        } else if (r < 680) {
            for (const eng::ControlInfo& c : game_.world().ui().VisibleControls())
                if (c.kind == eng::ControlKind::InputField) {
                    // dump() adds the quotes and escapes, so text with spaces or quotes in it
                    // stays one JSON string in the command.
                    nlohmann::json text = kTexts[Roll(static_cast<int>(std::size(kTexts)))];
                    Do("type", "type " + c.path + " " + text.dump());
                    break;
                }
        } else if (r < 700) {
            cmd << "swipe " << Uniform(0, in.screenWidth) << ' ' << Uniform(0, in.screenHeight) << ' '
                << Uniform(0, in.screenWidth) << ' ' << Uniform(0, in.screenHeight) << ' ' << 1 + Roll(30);
            Do("swipe", cmd.str());
        } else if (r < 850) {
            Do("wait", "frames " + std::to_string(1 + Roll(180)));
        } else if (r < 870) {
            Do("pause", "pause");
            Do("wait", "frames " + std::to_string(Roll(30)));
            Do("resume", "resume");
        } else if (r < 880) {
            if (Roll(2)) Do("pause", "pause");
            // Of the ten values, 0 to 4 move the clock forward, 5 moves it back and 6 to 9 leave
            // it, so a relaunch can also meet a clock earlier than the last session's.
            const int clock = Roll(10);
            if (clock < 5)
                Do("clock", "clock +" + std::to_string(Roll(6 * 3600)));
            else if (clock == 5)
                Do("clock", "clock -" + std::to_string(Roll(3600)));
            Do("relaunch", "restart");
            // Still the old world's count: the new world writes its own when it is torn down in
            // turn.
            CheckTeardown("a relaunch");
        } else if (r < 900) {
            networkOff_ = !networkOff_;
            Do("network", networkOff_ ? "network off" : "network on");
        } else if (r < 930) {
            static const char* const kFill[] = {"ads ready", "ads ready", "ads none", "ads fail"};
            Do("ads fill", kFill[Roll(4)]);
        } else if (r < 990) {
            if (MAXManager::Instance && MAXManager::Instance->AdOnScreen())
                Do("ads outcome", Roll(3) ? "ads reward" : "ads close");
            else
                Do("wait", "frames 1");
        } else {
            Do("clock", "clock +" + std::to_string(Roll(600)));
        }
        // Roll is drawn only while offline. The 1 in 20 chance comes on top of the toggle above,
        // so an offline stretch lasts about 15 turns on average.
        if (networkOff_ && Roll(20) == 0) {
            networkOff_ = false;
            Do("network", "network on");
        }
    }

    const SoakOptions& o_;
    std::mt19937_64 rng_;
    SteppedGame game_;
    // Built on game_, so it must stay declared after it: members are set up in this order and
    // destroyed in reverse.
    host::ScriptDriver driver_;
    SoakResult result_;
    std::string lastAction_ = "boot";
    bool networkOff_ = false;
};

} // namespace

SoakResult Soak(const SoakOptions& options, const std::function<void(double)>& progress) {
    Soaker soaker(options);
    return soaker.Run(progress);
}

} // namespace sim
