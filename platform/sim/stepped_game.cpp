/*
 * Steps a headless game frame by frame for callers that watch it from a hook, and tests the world
 * for broken rules. Frames counts a frame and then calls the hook, where a caller can run
 * CheckInvariants. Each world gets a teardown hook that writes into leftover_ how many bus
 * handlers remain, so Restart has to register it again for the new world. The checks read the game
 * through its global instances and do not need a SteppedGame.
 */
#include "platform/sim/stepped_game.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "services/pool.h"
#include "ui/ui_manager.h"

#include <cmath>
#include <filesystem>

namespace sim {

SteppedGame::SteppedGame(host::Options options)
    : game_(std::make_unique<headless::Game>(std::move(options))), frameTime_(game_->FrameTime()) {
    WatchTeardown();
}

// The game must end in the body: members die in reverse order, so leftover_ would be gone before
// game_ while the teardown hook still writes to it.
SteppedGame::~SteppedGame() {
    Shutdown();
}

void SteppedGame::Shutdown() {
    game_.reset();
}

void SteppedGame::WatchTeardown() {
    // Teardown hooks run newest first, so this one sees the bus after every object's OnDisable
    // and OnDestroy but before the game's own hook clears it.
    size_t* leftover = &leftover_;
    game_->world().AddTeardownHook([leftover] { *leftover = BusHandlerCount(); });
}

// The count goes up before the hook, so frames() seen from afterFrame includes the frame just
// played.
void SteppedGame::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        game_->Frames(1);
        ++frames_;
        if (afterFrame) afterFrame();
    }
}

void SteppedGame::Restart() {
    game_->Restart();
    game_->world().presentation = !fastForward_;
    WatchTeardown();
}

void SteppedGame::SetFastForward(bool on) {
    fastForward_ = on;
    if (game_) game_->world().presentation = !on;
}

// Everything under dataDir is deleted, so it must be a folder that holds nothing but a run's
// saves.
host::Options FreshRunOptions(const std::string& dataDir, const std::string& shippedDir, uint64_t seed,
                                  float frameTime, eng::AdOutcome ads) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir, ec);
    host::Options g;
    g.dataDir = dataDir;
    g.shippedDir = shippedDir;
    g.now = eng::MakeDateTime(2026, 12, 23, 10, 0, 0);
    g.seed = seed;
    g.frameTime = frameTime;
    g.ads = ads;
    return g;
}

size_t BusHandlerCount() { return GameEvents::HandlerCountOfAll(); }

namespace {

std::string Level(const char* what, int32_t level, size_t rows) {
    return std::string(what) + " level " + std::to_string(level) + " is outside its table of " +
           std::to_string(rows) + " rows";
}

} // namespace

std::optional<std::string> CheckInvariants() {
    const GameConfig* config = GameConfig::Instance;
    if (!config || !config->loadingDone) return std::nullopt;
    const GameData& d = config->gameData;
    if (d.Gold() < 0) return "gold is negative: " + std::to_string(d.Gold());
    if (d.Lift() < 0) return "lift is negative: " + std::to_string(d.Lift());
    const Tools& t = config->gameTools;
    // A level is a row index: with 5 rows, 0 to 4 pass and 5 is reported.
    if (d.LevelLift() < 0 || static_cast<size_t>(d.LevelLift()) >= t.TimeLifts.size())
        return Level("lift speed", d.LevelLift(), t.TimeLifts.size());
    if (d.LevelEarning() < 0 || static_cast<size_t>(d.LevelEarning()) >= t.Earnings.size())
        return Level("earning", d.LevelEarning(), t.Earnings.size());
    if (d.LevelOfflineIncome() < 0 || static_cast<size_t>(d.LevelOfflineIncome()) >= t.OfflineIncomes.size())
        return Level("offline income", d.LevelOfflineIncome(), t.OfflineIncomes.size());
    // The comparison is negated so that NaN, for which >= is false, is reported too; isfinite adds
    // infinity.
    if (!(d.HighScore() >= 0) || !std::isfinite(d.HighScore()))
        return "the high score is " + std::to_string(d.HighScore());
    int using_ = 0;
    const LiftTool* inUse = nullptr;
    for (const LiftTool& tool : t.liftTools)
        if (tool.Using) {
            ++using_;
            inUse = &tool;
        }
    // Past this line exactly one tool was found, so inUse is not null below.
    if (using_ != 1) return std::to_string(using_) + " lift tools are marked in use";
    if (!inUse->Owned) return "the tool in use (" + inUse->name + ") is not owned";
    if (const GameManager* gm = GameManager::Instance; gm && gm->gameConfig) {
        // This compares addresses, so toolUsing has to point into liftTools itself; a copy of the
        // same tool would be reported.
        if (gm->toolUsing && gm->toolUsing != inUse)
            return "the tool in hand (" + gm->toolUsing->name + ") is not the one marked in use (" +
                   inUse->name + ")";
        const float height = gm->CharScale(false, -1);
        if (!(height >= 0) || !std::isfinite(height)) return "the height is " + std::to_string(height);
    }
    // HatRobot's own pool is included, and a count of exactly 2000 still passes.
    if (const Pool* pool = Pool::Instance)
        for (int i = 0; i <= static_cast<int>(Helper::PoolIndex::HatRobot); ++i)
            if (const int idle = pool->IdleCount(static_cast<Helper::PoolIndex>(i)); idle > kMostPooled)
                return "pool " + std::to_string(i) + " holds " + std::to_string(idle) + " idle objects";
    if (const UIManager* ui = UIManager::Instance; ui && ui->PopupsInFlight() > kMostPooled)
        return std::to_string(ui->PopupsInFlight()) + " pop-ups are in flight";
    return std::nullopt;
}

} // namespace sim
