#include "core/game_config.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/balance_tables.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "save/save_backups.h"
#include "save/save_journal.h"
#include "save/save_system.h"
#include "services/audio_manager.h"
#include "services/pool.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

// Heights above the table follow the formula; the threshold is the first lift value without a row.
constexpr int64_t kFormulaFromLift = 9550;
// CharScale computes (lift * factor) ^ exponent from these two: lift 9550 gives 10791.5 ^ 0.436,
// about 57.3.
constexpr float kHeightFactor = 1.13f;
constexpr float kHeightExponent = 0.436f;
// The height binarySearch gives for a lift that has no row of its own.
constexpr float kFallbackHeight = 4.4f;
constexpr int32_t kRankCap = 999;

// The row of a table at a level; a level outside the table reads the nearest row.
template <class Row>
const Row* RowAt(const std::vector<Row>& table, int32_t level) {
    // This test must come before the clamp: with no rows, last would be -1 and std::clamp needs
    // its low bound not above its high one.
    if (table.empty()) return nullptr;
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    // With 10 rows, level 12 reads row 9 and level -1 reads row 0. The pointer leads into the
    // table itself, so it must not be kept across a reload.
    return &table[static_cast<size_t>(std::clamp(level, 0, last))];
}

} // namespace

// ---------------------------------------------------------------- the player record

void GameConfig::SetLift(int64_t v) {
    // The value is stored before the event goes out, because the event carries no data and
    // OnLiftChange reads the lift back from the record.
    gameData.SetLift(v);
    GameEvents::OnLiftChangeMethod();
}

// Stores first and raises second, for the same reason as SetLift. It sets the total rather than
// adding to it, and raises even when the value is unchanged.
void GameConfig::SetGold(int64_t v) {
    gameData.SetGold(v);
    GameEvents::OnGoldChangeMethod();
}

// ---------------------------------------------------------------- level getters

float GameConfig::TimeLift() const {
    // The row's speed is divided by both boost offsets: speed 2 with offsets 2 and 4 gives 2 * 0.5
    // * 0.25 = 0.25.
    const ::TimeLift* row = RowAt(gameTools.TimeLifts, gameData.LevelLift());
    if (!row) return 0;
    const float boost = 1.0f / gameData.OffsetTimeLift();
    const float tap = 1.0f / gameData.OffsetTimeLiftOnTap();
    return row->speed * boost * tap;
}

// Applies the general offset but leaves out the tap offset, so a tap boost does not alter this
// figure.
float GameConfig::TimeLiftShowOnBattle() const {
    const ::TimeLift* row = RowAt(gameTools.TimeLifts, gameData.LevelLift());
    if (!row) return 0;
    return row->speed * (1.0f / gameData.OffsetTimeLift());
}

// Leaves out both offsets, not just the tap one: this is the bare table value.
float GameConfig::TimeLiftNoTap() const {
    const ::TimeLift* row = RowAt(gameTools.TimeLifts, gameData.LevelLift());
    return row ? row->speed : 0;
}

// The price sits in the row of the current level, the same row EnoughGoldUpgrade compares with the
// gold.
int64_t GameConfig::TimeLiftPrice() const {
    const ::TimeLift* row = RowAt(gameTools.TimeLifts, gameData.LevelLift());
    return row ? row->price : 0;
}

float GameConfig::Earning() const {
    const ::Earning* row = RowAt(gameTools.Earnings, gameData.LevelEarning());
    return row ? row->value : 0;
}

// The price is converted to float, which holds whole numbers exactly only up to 16,777,216;
// EnoughGoldUpgrade therefore compares with the row's own price and not with this result.
float GameConfig::EarningPrice() const {
    const ::Earning* row = RowAt(gameTools.Earnings, gameData.LevelEarning());
    return row ? static_cast<float>(row->price) : 0;
}

float GameConfig::OfflineIncome() const {
    const ::OfflineIncome* row = RowAt(gameTools.OfflineIncomes, gameData.LevelOfflineIncome());
    return row ? row->percent : 0;
}

float GameConfig::OfflineIncomePrice() const {
    const ::OfflineIncome* row = RowAt(gameTools.OfflineIncomes, gameData.LevelOfflineIncome());
    return row ? static_cast<float>(row->price) : 0;
}

// Gold equal to the price is enough. Nothing is deducted here, and an empty table answers false.
// At the last level the last row is still the one compared, so true does not mean that a further
// level exists.
bool GameConfig::EnoughGoldUpgrade(Helper::IndexUpgradeItem index) const {
    const int64_t gold = gameData.Gold();
    switch (index) {
    case Helper::IndexUpgradeItem::TimeLift: {
        const auto* row = RowAt(gameTools.TimeLifts, gameData.LevelLift());
        return row && gold >= row->price;
    }
    case Helper::IndexUpgradeItem::Earning: {
        const auto* row = RowAt(gameTools.Earnings, gameData.LevelEarning());
        return row && gold >= row->price;
    }
    case Helper::IndexUpgradeItem::OfflineIncome: {
        const auto* row = RowAt(gameTools.OfflineIncomes, gameData.LevelOfflineIncome());
        return row && gold >= row->price;
    }
    }
    return false;
}

// ---------------------------------------------------------------- start-up

std::vector<std::string> GameConfig::ReadFile(const std::string& _fileNmae) const {
    // A missing file service is treated like a failed read: both end as an empty optional, one log
    // line and an empty list.
    eng::ShippedData* shipped = eng::CurrentServices().shipped;
    std::optional<std::vector<std::string>> lines = shipped ? ReadTableLines(*shipped, _fileNmae) : std::nullopt;
    if (!lines) {
        eng::LogLine("the game's data file \"" + _fileNmae + "\" cannot be read");
        return {};
    }
    return std::move(*lines);
}

bool GameConfig::LoadDataFormFiles() {
    eng::ShippedData* shipped = eng::CurrentServices().shipped;
    if (!shipped) {
        startupError = "the game's data files cannot be read on this device";
        eng::LogLine(startupError);
        return false;
    }
    // The returned optional holds an error text on failure, so an empty one means success. The
    // text is kept in startupError for the loading screen.
    if (std::optional<std::string> error = LoadBalanceTables(*shipped, gameTools)) {
        startupError = *error;
        eng::LogLine("The game cannot start: " + startupError);
        return false;
    }
    return true;
}

void GameConfig::ClampLoadedLevels() {
    // A damaged or foreign save may hold levels outside the tables; keep play within them.
    auto clampLevel = [](const char* what, int32_t level, size_t rows) {
        // An empty table gets 0 as its last level, which keeps the clamp's range valid. With 10
        // rows, a saved 14 becomes 9 and a saved -3 becomes 0.
        const int32_t last = rows == 0 ? 0 : static_cast<int32_t>(rows) - 1;
        const int32_t fixed = std::clamp(level, 0, last);
        if (fixed != level)
            eng::LogLine(fmt::format("saved {} level {} is outside its table; using {}", what, level, fixed));
        return fixed;
    };
    gameData.SetLevelLift(clampLevel("lift speed", gameData.LevelLift(), gameTools.TimeLifts.size()));
    gameData.SetLevelEarning(clampLevel("earning", gameData.LevelEarning(), gameTools.Earnings.size()));
    gameData.SetLevelOfflineIncome(
        clampLevel("offline income", gameData.LevelOfflineIncome(), gameTools.OfflineIncomes.size()));
}

void GameConfig::LoadData() {
    savesRead_ = true;
    // A save set cut short by a kill is finished before anything is read.
    SaveJournal::Begin();
    SaveSystem::PrepareForLoading();
    IsMusicOn = true;
    IsHapticOn = true;
    if (std::optional<SettingsData> settings = SaveSystem::LoadSettingsData()) {
        IsMusicOn = settings->isMusicOn;
        IsHapticOn = settings->isHapticOn;
    }

    if (std::optional<PlayerData> saved = SaveSystem::LoadData()) {
        // What a damaged or foreign save may hold outside the game's ranges is mended first; then
        // each saved field is taken over in file order and its change announced at once. The lift
        // change runs the height handler before the saved height score and leaderboard are in
        // place; what it sets is overwritten by them, and the screen hub refreshes the rank.
        if (std::isnan(saved->highScore) || saved->highScore < 0) {
            eng::LogLine(fmt::format("saved height score {} is not a height; starting from 0", saved->highScore));
            saved->highScore = 0;
        }
        const auto gender = static_cast<int32_t>(saved->gender);
        if (gender != 0 && gender != 1) {
            eng::LogLine(fmt::format("saved gender {} is unknown; using Boy", gender));
            saved->gender = Helper::Gender::Boy;
        }
        const auto step = static_cast<int32_t>(saved->tutorialShowing);
        const int32_t fixedStep = std::clamp(step, 0, static_cast<int32_t>(UIHelper::StepTutorial::finish));
        if (fixedStep != step) {
            eng::LogLine(fmt::format("saved tutorial step {} is unknown; using {}", step, fixedStep));
            saved->tutorialShowing = static_cast<UIHelper::StepTutorial>(fixedStep);
        }
        if (auto& board = saved->leaderBoardScores) {
            int fixed = 0;
            // A rival grown past the float range (+infinity, after days of growth) stays on top;
            // only heights that are no number at all, or below zero, are damage.
            for (Helper::LeaderBoard::Rival& rival : *board)
                if (std::isnan(rival.High) || rival.High < 0) {
                    rival.High = 0;
                    ++fixed;
                }
            if (fixed) eng::LogLine(fmt::format("{} saved rivals had no height; they start from 0", fixed));
        }
#define TALLORDER_LOAD_FIELD(type, member, getter, setter, init, event, ...)                                     \
    gameData.setter(std::move(saved->member));                                                                   \
    RaisePlayerFieldEvent(PlayerFieldEvent::event);
        TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_LOAD_FIELD)
#undef TALLORDER_LOAD_FIELD
        ClampLoadedLevels();
        if (!gameData.LeaderBoards()) CaculationLeaderBoad();
        if (UIManager::Instance) UIManager::Instance->StartGame(false);
    } else {
        gameData = GameData();
        CaculationLeaderBoad();
        if (UIManager::Instance) UIManager::Instance->StartGame(true);
        IsFirstTime = true;
    }

    if (std::optional<ProductData> products = SaveSystem::LoadProducts()) {
        auto restore = [](auto& catalog, const auto& saved) {
            if (!saved) return;
            for (size_t k = 0; k < saved->size() && k < catalog.size(); ++k) {
                const auto& entry = (*saved)[k];
                if (entry.name && *entry.name == catalog[k].name) {
                    catalog[k].Owned = entry.Owned;
                    catalog[k].Using = entry.Using;
                }
            }
        };
        restore(gameTools.liftTools, products->LiftTools);
        restore(gameTools.models, products->Models);
    } else {
        for (LiftTool& t : gameTools.liftTools) t.Owned = t.Using = false;
        for (Model& m : gameTools.models) m.Owned = m.Using = false;
        if (!gameTools.liftTools.empty()) gameTools.liftTools[0].Owned = gameTools.liftTools[0].Using = true;
        for (size_t i = 0; i < 2 && i < gameTools.models.size(); ++i) gameTools.models[i].Owned = true;
    }
    RepairOwnership();
    // What loading announced is no progress to save.
    autosaveWanted_ = false;
    sinceAutosave_ = 0;
}

void GameConfig::RepairOwnership() {
    // A saved ownership (damaged, edited, from another build) may leave nothing in hand; play
    // would then be stuck for ever with no lift and nothing to buy. Tool 0 and skins 0 and 1, what
    // every player starts with, are given back; whatever else is owned stays owned.
    std::vector<std::string> repairs;
    auto& tools = gameTools.liftTools;
    // Both flags must be set on the same tool: one tool owned and another in use does not count as
    // in hand.
    const bool inHand =
        std::any_of(tools.begin(), tools.end(), [](const LiftTool& t) { return t.Owned && t.Using; });
    if (!tools.empty() && !inHand) {
        // Read before tool 0 is given back, otherwise the log line would report an owned tool in
        // every case.
        const bool anyOwned =
            std::any_of(tools.begin(), tools.end(), [](const LiftTool& t) { return t.Owned; });
        // Clears use marks left on tools that are not owned, so that tool 0 ends up as the one in
        // hand.
        for (LiftTool& t : tools)
            t.Using = false;
        tools[0].Owned = tools[0].Using = true;
        repairs.push_back(anyOwned ? "no owned lift tool was in hand, so tool 0 is (the others stay owned)"
                                   : "no lift tool was owned, so tool 0 is owned and in hand");
    }
    int skins = 0;
    for (size_t i = 0; i < 2 && i < gameTools.models.size(); ++i)
        if (!gameTools.models[i].Owned) gameTools.models[i].Owned = true, ++skins;
    int stray = 0;
    // Has to follow the loop above. If skins 1 and 4 are in use but not owned, skin 1 has just
    // become owned and stays on, while skin 4 is taken off.
    for (Model& m : gameTools.models)
        if (m.Using && !m.Owned) m.Using = false, ++stray;
    if (skins > 0) repairs.push_back("skins 0 and 1 are owned again");
    if (stray > 0)
        repairs.push_back(fmt::format("{} skin{} in use but not owned {} taken off", stray,
                                      stray == 1 ? "" : "s", stray == 1 ? "is" : "are"));
    if (repairs.empty()) return;
    std::string line = "saved ownership repaired: ";
    for (size_t i = 0; i < repairs.size(); ++i)
        line += (i ? "; " : "") + repairs[i];
    eng::LogLine(line);
}

// Name and gender go into the record before the managers are told, so they can read them from
// there. SetName may shorten or repair the name.
void GameConfig::StartGame(const std::string& _playerName, Helper::Gender _gender) {
    gameData.SetName(_playerName);
    gameData.SetGender(_gender);
    SendEvents::CustomEvent("Gender_" + std::string(Helper::GenderName(_gender)));
    if (GameManager::Instance) GameManager::Instance->OnStart();
    if (UIManager::Instance) UIManager::Instance->BackMain();
}

namespace {

// The ownership of every lift tool and skin, in catalog order, as the products file holds it.
void OwnershipRecords(const Tools& catalog, std::vector<LiftToolData>& tools, std::vector<ModelData>& models) {
    tools.reserve(catalog.liftTools.size());
    for (const LiftTool& t : catalog.liftTools) tools.emplace_back(t.name, t.Owned, t.Using);
    models.reserve(catalog.models.size());
    for (const Model& m : catalog.models) models.emplace_back(m.name, m.Owned, m.Using);
}

} // namespace

void GameConfig::SaveProductData() {
    std::vector<LiftToolData> tools;
    std::vector<ModelData> models;
    OwnershipRecords(gameTools, tools, models);
    if (!savesRead_) {
        SaveSystem::SaveProducts(tools, models);
        return;
    }
    // A weight is saved with the gold it cost, whichever of the two the rules change first: the
    // ownership waits for the end of the frame and goes out with the player record, as one set.
    if (!holdingSet_) {
        SaveJournal::Hold();
        holdingSet_ = true;
    }
    SaveSystem::SaveProducts(tools, models);
    autosaveWanted_ = true;
}

void GameConfig::ReleaseSet() {
    if (!holdingSet_) return;
    holdingSet_ = false;
    SaveJournal::Release();
}

void GameConfig::SavePlayerRecord() {
    SaveSystem::SavePlayer(gameData);
    knownGold_ = gameData.Gold();
    autosaveWanted_ = false;
    sinceAutosave_ = 0;
}

void GameConfig::Autosave() {
    // The time of leaving stays the last pause's: it is when the player left, not when play saved.
    // The ownership goes too when it changed unsaved (a weight offered for an advertisement).
    SaveJournal::Batch set;
    SavePlayerRecord();
    std::vector<LiftToolData> tools;
    std::vector<ModelData> models;
    OwnershipRecords(gameTools, tools, models);
    SaveSystem::SaveProductsIfChanged(tools, models);
    ReleaseSet();
}

void GameConfig::OnProgressChange() {
    // A sale pays first and empties the lift points right after (OnLiftChange tells); it is the
    // commonest change of gold, and the regular autosave keeps it. Every other change of gold (a
    // purchase, an upgrade, a claim) is saved at the end of its frame.
    if (gameData.Gold() > knownGold_ && gameData.Lift() > 0) saleCandidate_ = true;
    else autosaveWanted_ = true;
    knownGold_ = gameData.Gold();
}

// Both switches are saved together, because the settings are written as one set. The choice is
// stored even when there is no audio manager.
void GameConfig::ChangeMusicState() {
    IsMusicOn = !IsMusicOn;
    SaveSystem::SaveSettingsData(IsMusicOn, IsHapticOn);
    if (AudioManager::Instance) {
        if (IsMusicOn)
            AudioManager::Instance->PlayBGMusic();
        else
            AudioManager::Instance->Mute();
    }
}

void GameConfig::ChangeHapticState() {
    IsHapticOn = !IsHapticOn;
    SaveSystem::SaveSettingsData(IsMusicOn, IsHapticOn);
}

// Closing an ad sets the scale to 1 whatever it was before; an earlier scale is not remembered.
void GameConfig::OnShowAds(bool show) { world().clock().timeScale = show ? 0.0f : 1.0f; }

eng::Task GameConfig::LoadGame() {
    co_await eng::WaitSeconds{2};
    // Stopping here leaves loadingDone and savesRead_ false, so the main scene is not loaded and a
    // pause does not write an empty record.
    if (!LoadDataFormFiles()) co_return; // the loading screen shows startupError
    co_await eng::NextFrame{};
    LoadData();
    if (MAXManager::Instance) MAXManager::Instance->OnStart();
    co_await eng::NextFrame{};
    if (Pool::Instance) Pool::Instance->InitPool();
    co_await eng::NextFrame{};
    if (AudioManager::Instance) AudioManager::Instance->PlayBGMusic();
    if (UIManager::Instance) UIManager::Instance->OnStart();
    co_await eng::NextFrame{};
    world().LoadScene(mainScene);
    // Set last, once the main scene has been requested.
    loadingDone = true;
}

// ---------------------------------------------------------------- height score and leaderboard

float GameConfig::binarySearch(const std::vector<HighPerLift>& _highPerLifts, int32_t _left, int32_t _right,
                               int64_t _lift) {
    // Needs rows in ascending order of lift and finds exact matches only. With lifts 0, 50 and
    // 100, a search for 50 hits at once, while 60 goes right to 100, then left, runs out of range
    // and gives 4.4.
    while (_right >= _left) {
        // Adding half the distance avoids the overflow that _left + _right could cause.
        const int32_t mid = _left + (_right - _left) / 2;
        // The caller chooses the range, so an index outside the table ends the search instead of
        // being read.
        if (mid < 0 || static_cast<size_t>(mid) >= _highPerLifts.size()) break;
        const HighPerLift& row = _highPerLifts[static_cast<size_t>(mid)];
        if (static_cast<int64_t>(row.lift) == _lift) return row.high;
        if (static_cast<int64_t>(row.lift) > _lift)
            _right = mid - 1;
        else
            _left = mid + 1;
    }
    return kFallbackHeight;
}

// An empty table gives a right bound of -1, so the loop is skipped and the fallback height comes
// back.
float GameConfig::findHigh(int64_t _lift) const {
    const auto& table = gameTools.highPerLifts;
    return binarySearch(table, 0, static_cast<int32_t>(table.size()) - 1, _lift);
}

// Lifts from 9550 upwards use the formula and smaller ones, negative included, go to the table, so
// pow does not receive a negative base.
float GameConfig::CharScale(int64_t lift) const {
    if (lift >= kFormulaFromLift) {
        const float scaled = static_cast<float>(lift) * kHeightFactor;
        return std::pow(scaled, kHeightExponent);
    }
    return findHigh(lift);
}

void GameConfig::OnLiftChange() {
    if (saleCandidate_ && gameData.Lift() == 0) saleCandidate_ = false; // a sale: no save of its own
    const float h = CharScale(gameData.Lift());
    if (!(h > gameData.HighScore())) return;
    gameData.SetHighScore(h);
    const int32_t rank = FindPlayerRank();
    if (rank != oldRank) {
        if (UIManager::Instance) UIManager::Instance->DisplayRank(rank);
        oldRank = rank;
    }
}

int32_t GameConfig::FindPlayerRank() const {
    const auto& board = gameData.LeaderBoards();
    if (!board) return kRankCap;
    const float score = gameData.HighScore();
    int32_t c = 0;
    // Counts from the back, where the greatest heights are expected, to the first rival not above
    // the score. With heights 4, 6 and 9, a score of 7 passes 9 and stops at 6, giving rank 2; a
    // score of 10 gives 1. A score below them all gets 999, not 4.
    for (size_t i = board->size(); i-- > 0;) {
        ++c;
        if ((*board)[i].High <= score) return c < kRankCap ? c : kRankCap;
    }
    return kRankCap;
}

void GameConfig::CaculationLeaderBoad() {
    const auto& tools = gameTools.liftTools;
    const int64_t n = static_cast<int64_t>(tools.size());
    const size_t rivals = gameData.LeaderBoards() ? gameData.LeaderBoards()->size() : kLeaderBoardSize;
    eng::Random& random = eng::CurrentServices().random;
    // Made afresh, every name given once.
    Helper::LeaderBoard board;
    board.Reserve(rivals, 8 * rivals);
    for (size_t j = 0; j < rivals; ++j) {
        const int64_t i = static_cast<int64_t>(j);
        // Twenty rivals per tool; the j-th stands for j lifts of its tool.
        const int64_t toolIndex = n == 0 ? -1 : std::min<int64_t>(i / 20, n - 1);
        const int64_t value = toolIndex < 0 ? 0 : tools[static_cast<size_t>(toolIndex)].value;
        const float base = static_cast<float>(WrappingMul(i, value)); // wraps like the phone's arithmetic
        const int32_t country = random.Range(0, Constants::maxIndexCountry);
        const float high = CharScale(FloatToInt64(base));
        const std::vector<std::string>& names = random.Range(0, 100) < 50 ? boyName : girlName;
        board.Add(country,
                  names.empty() ? std::string_view()
                                : names[static_cast<size_t>(random.Range(0, static_cast<int32_t>(names.size())))],
                  high);
    }
    gameData.SetLeaderBoards(std::move(board));
}

void GameConfig::UpdateRanks() {
    timeUpdateRank += world().clock().scaledDeltaTime;
    if (timeUpdateRank < Constants::timeUpdateRank) return;
    if (auto& board = gameData.LeaderBoards())
        for (Helper::LeaderBoard::Rival& entry : *board) entry.High *= Constants::OffsetRank;
    timeUpdateRank -= Constants::timeUpdateRank;
}

// ---------------------------------------------------------------- life cycle

void GameConfig::Awake() {
    // A second copy (the loading scene loaded again) goes; the first one stays in charge.
    if (ClaimInstance()) gameObject().DontDestroyOnLoad();
}

void GameConfig::OnEnable() {
    if (!IsInstance()) return;
    GameEvents::OnLiftChange.Add(this, &GameConfig::OnLiftChange);
    GameEvents::OnGoldChange.Add(this, &GameConfig::OnProgressChange);
}

void GameConfig::OnDisable() {
    GameEvents::OnLiftChange.Remove(this, &GameConfig::OnLiftChange);
    GameEvents::OnGoldChange.Remove(this, &GameConfig::OnProgressChange);
}

// The instance test keeps a second copy from starting another LoadGame, which would read the saves
// over the running record.
void GameConfig::Start() {
    if (!IsInstance()) return;
    world().clock().targetFrameRate = 60;
    StartTask(LoadGame());
}

void GameConfig::LateUpdate() {
    if (!IsInstance()) return;
    UpdateRanks();
    if (!savesRead_) return;
    // Autosave: every kAutosaveSeconds of play, and in the frame after gold changed hands (a
    // purchase, an upgrade, a claim; not a sale), so a crash loses little. Real seconds count, so a
    // boost or an advertisement that slows the game clock does not stretch the gap.
    const float dt = world().clock().unscaledDeltaTime;
    sinceAutosave_ += dt;
    if (saleCandidate_) { // gold rose and the lift points stayed: a claim, saved now
        saleCandidate_ = false;
        autosaveWanted_ = true;
    }
    if (autosaveWanted_ || sinceAutosave_ >= kAutosaveSeconds)
        Autosave();
    else
        SaveJournal::Tick(dt);
}

void GameConfig::OnDestroy() {
    // A world that ends without a pause or a quit is a crash: what waited for the frame's end is lost.
    if (holdingSet_) SaveJournal::Abandon();
    holdingSet_ = false;
    ReleaseInstance();
}

void GameConfig::OnApplicationPause(bool paused) {
    if (!paused || !IsInstance()) return;
    if (!savesRead_) {
        eng::LogLine("paused before the saves were read: nothing is saved");
        return;
    }
    {
        // The player record and the time of leaving, with whatever earlier saves left unwritten.
        SaveJournal::Batch set;
        SavePlayerRecord();
        eng::LocalClock* clock = eng::CurrentServices().localClock;
        if (clock) SaveSystem::SaveTimeOffline(clock->Now());
        ReleaseSet();
    }
    // Leaving the app: the set just saved is kept as a backup even when the last one is recent,
    // so a save damaged while the player is away costs nothing of this session.
    SaveBackups::AfterSetSaved(true);
}

void GameConfig::OnApplicationQuit() {
    // What is still unwritten (a failed save) is tried once more.
    if (!IsInstance() || !savesRead_) return;
    ReleaseSet();
    SaveJournal::Flush();
}
