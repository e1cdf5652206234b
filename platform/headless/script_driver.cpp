/*
 * Turns one line of script text into an action on the running game and answers with a JSON reply.
 * Execute splits the line with Tokenize, picks a branch by the first word, and converts the
 * arguments with helpers that throw CommandError, which it catches and turns into a failed reply.
 * Commands reach the game through game_ (frames, input, controls) or through the GameConfig and
 * GameManager instances, which must exist by then. State builds the object that state, snapshot,
 * same and expect all read. Between lines the driver keeps the count of events reported, the last
 * snapshot, and the failed and quit flags.
 */
#include "platform/headless/script_driver.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "gameplay/lift_tools.h"
#include "gameplay/lifting_controller.h"
#include "ui/ui_manager.h"

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <vector>

namespace headless {
namespace {

using json = nlohmann::json;
using Args = std::vector<std::string>;

// A failed command: the message becomes the "error" of the reply.
struct CommandError {
    // The type does not derive from std::exception, so Execute needs a catch of its own for it.
    std::string message;
};

} // namespace

// Splits at white space. A quote counts only at the start of a word: type A "b \"c\" d" gives
// type, A and b "c" d, while a"b c" gives the two words a"b and c". An empty pair of quotes gives
// an empty word, and a quote left open takes the rest of the line.
std::vector<std::string> Tokenize(std::string_view line) {
    Args out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Without this, white space at the end of the line would add an empty word.
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // The character after a backslash is taken as it stands, so \n gives the letter n
                // and not a line break. A backslash that ends the line has nothing to escape and
                // is kept.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i++];
            }
            // When the quote was left open this puts i one past the end, which the i < size tests
            // here allow for.
            ++i; // closing quote
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

namespace {

// The whole text must be used up: 12 passes, while 12a, 1.5 and an empty text fail. A number too
// large for 64 bits makes the stream fail too, so it gives the same error and is not cut down to
// fit.
int64_t ToInt(const std::string& s) {
    std::istringstream in(s);
    // The classic locale keeps the reading the same whatever the process's locale, which might
    // otherwise take thousands separators.
    in.imbue(std::locale::classic());
    long long v = 0;
    in >> v;
    if (!in || !in.eof()) throw CommandError{"\"" + s + "\" is not a whole number"};
    return v;
}

// Reads like ToInt, up to the end of the text, with a point as the decimal mark in every locale. A
// value beyond the range of a double is an error.
double ToDouble(const std::string& s) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (!in || !in.eof()) throw CommandError{"\"" + s + "\" is not a number"};
    return v;
}

// A number that must fit a float (screen points, field values): out of range is an error.
float ToFloat(const std::string& s) {
    // The test comes before the cast because converting a double outside the float range is
    // undefined. 1e39 is refused, as the largest float is about 3.4e38; a value that is not finite
    // has a float form and passes.
    const double v = ToDouble(s);
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw CommandError{"\"" + s + "\" is out of the float range"};
    return static_cast<float>(v);
}

// A whole number within [low, high].
int64_t ToIntIn(const std::string& s, int64_t low, int64_t high) {
    const int64_t v = ToInt(s);
    // Both ends belong to the range.
    if (v < low || v > high)
        throw CommandError{"\"" + s + "\" is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")"};
    return v;
}

// A whole number that must fit 32 bits.
int32_t ToInt32(const std::string& s) {
    // The range is checked before the cast narrows the value; without that 4294967296 would turn
    // into 0.
    return static_cast<int32_t>(ToIntIn(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A value as JSON text for an error message; bytes that are not UTF-8 become U+FFFD.
std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The most frames one command may run: about 19 days of play at 60 frames per second.
constexpr int64_t kMaxFrames = 100'000'000;

// The words are matched exactly, so True or ON is an error and does not count as false.
bool ToBool(const std::string& s) {
    if (s == "true" || s == "1" || s == "on") return true;
    if (s == "false" || s == "0" || s == "off") return false;
    throw CommandError{"\"" + s + "\" is not true or false"};
}

// The index counts from the first word after the command, or after the operation's name for call.
// The answer refers into the list, so it holds only as long as the list does.
const std::string& Arg(const Args& a, size_t i, const char* what) {
    if (i >= a.size()) throw CommandError{std::string("missing argument: ") + what};
    return a[i];
}

// Looked up afresh at each use, so no pointer is carried over a restart, and a script that runs
// too early gets an error reply in place of a null access.
GameConfig& Config() {
    if (!GameConfig::Instance) throw CommandError{"the game is not loaded"};
    return *GameConfig::Instance;
}

GameManager& Manager() {
    // The gameConfig link is checked as well as the instance, so a manager that is not yet tied to
    // its configuration counts as not started.
    if (!GameManager::Instance || !GameManager::Instance->gameConfig)
        throw CommandError{"play has not started (no GameManager yet)"};
    return *GameManager::Instance;
}

// Tools are named by their position in the liftTools table, counted from 0. The sign is tested
// first because a negative number cast to size_t would become a huge one.
LiftTool& ToolAt(const std::string& index) {
    auto& tools = Config().gameTools.liftTools;
    const int64_t i = ToInt(index);
    if (i < 0 || static_cast<size_t>(i) >= tools.size()) throw CommandError{"no lift tool " + index};
    return tools[static_cast<size_t>(i)];
}

Model& ModelAt(const std::string& index) {
    auto& models = Config().gameTools.models;
    const int64_t i = ToInt(index);
    if (i < 0 || static_cast<size_t>(i) >= models.size()) throw CommandError{"no skin " + index};
    return models[static_cast<size_t>(i)];
}

json ToolIndex(const LiftTool* t) {
    if (!t) return nullptr;
    const auto& tools = Config().gameTools.liftTools;
    // The position comes from pointer subtraction, so the tool must be an element of liftTools
    // itself and not a copy; a pointer to the third element gives 2.
    return static_cast<int64_t>(t - tools.data());
}

json ToolIndices(const std::vector<LiftTool*>& list) {
    json out = json::array();
    for (const LiftTool* t : list) out.push_back(ToolIndex(t));
    return out;
}

template <class E>
E EnumArg(const std::string& s, std::initializer_list<std::pair<const char*, E>> names) {
    // Names are tried before numbers. Text that is neither fails inside ToInt as not a whole
    // number, while a number outside the list gets the error at the end.
    for (const auto& [name, value] : names)
        if (s == name) return value;
    // A number must be one of the named values.
    const int64_t v = ToInt(s);
    for (const auto& [name, value] : names)
        if (static_cast<int64_t>(value) == v) return value;
    throw CommandError{"\"" + s + "\" is not one of the allowed values"};
}

Helper::IndexUpgradeItem UpgradeArg(const std::string& s) {
    return EnumArg<Helper::IndexUpgradeItem>(s, {{"TimeLift", Helper::IndexUpgradeItem::TimeLift},
                                                 {"Earning", Helper::IndexUpgradeItem::Earning},
                                                 {"OfflineIncome", Helper::IndexUpgradeItem::OfflineIncome}});
}

Helper::Gender GenderArg(const std::string& s) {
    return EnumArg<Helper::Gender>(s, {{"Boy", Helper::Gender::Boy}, {"Girl", Helper::Gender::Girl}});
}

Helper::GameMode ModeArg(const std::string& s) {
    return EnumArg<Helper::GameMode>(
        s, {{"Pause", Helper::GameMode::Pause}, {"Main", Helper::GameMode::Main}, {"Battle", Helper::GameMode::Battle}});
}

// JSON has no form for NaN or the infinities, so they become text that a script can still compare.
// Other values widen exactly: 0.1f comes out as about 0.1000000015, which is why expect with ==
// 0.1 fails on it and ~= passes.
json Float(float f) {
    if (!std::isfinite(f)) return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
    return static_cast<double>(f);
}

// A player-record field in the state object, by its type.
json FieldJson(int64_t v) { return v; }
json FieldJson(int32_t v) { return v; }
json FieldJson(float v) { return Float(v); }
json FieldJson(bool v) { return v; }
json FieldJson(const std::string& v) { return v; }
json FieldJson(Helper::Gender v) { return std::string(Helper::GenderName(v)); }
// Goes out as a number, the same form that FieldFromText takes back for this type.
json FieldJson(UIHelper::StepTutorial v) { return static_cast<int32_t>(v); }
// The leaderboard is too long for the state: its number of rivals (`call LeaderBoard I` reads one).
json FieldJson(const RivalBoard& v) { return v ? json(v->size()) : json(nullptr); }

// A player-record field from the text of `set FIELD VALUE`, by its type.
int64_t FieldFromText(const std::string& s, int64_t*) { return ToInt(s); }
// The pointer is always null and serves only to choose the overload, since C++ cannot choose one
// by the type of the result. A field of a new type needs an overload here and one of FieldJson.
int32_t FieldFromText(const std::string& s, int32_t*) { return ToInt32(s); }
float FieldFromText(const std::string& s, float*) { return ToFloat(s); }
bool FieldFromText(const std::string& s, bool*) { return ToBool(s); }
OptionalText FieldFromText(const std::string& s, OptionalText*) { return s; }
Helper::Gender FieldFromText(const std::string& s, Helper::Gender*) { return GenderArg(s); }
UIHelper::StepTutorial FieldFromText(const std::string& s, UIHelper::StepTutorial*) {
    // The range keeps the cast from making a step below 0 or past finish.
    return static_cast<UIHelper::StepTutorial>(ToIntIn(s, 0, static_cast<int64_t>(UIHelper::StepTutorial::finish)));
}
// This overload has to exist because the field list expands the set command for every field, the
// leaderboard included.
RivalBoard FieldFromText(const std::string&, RivalBoard*) {
    throw CommandError{"the leaderboard cannot be set; the rivals come from the game"};
}

using Call = std::function<json(const Args&)>;

// The public rule operations, by their names in the game's code.
const std::map<std::string, Call, std::less<>>& Calls() {
    // Built once, at the first call, and shared from then on. Each entry gets the words after the
    // operation's name and converts them before the operation runs, so a bad argument changes
    // nothing. Operations without a result answer null. Entries that go through Manager() need
    // play to have started; those on Config() need only the loaded configuration.
    static const std::map<std::string, Call, std::less<>> calls = {
        // rewards and selling
        {"SellLift", [](const Args&) { Manager().SellLift(); return json(nullptr); }},
        {"MultiSell", [](const Args& a) { Manager().MultiSell(ToInt32(Arg(a, 0, "XperLift"))); return json(nullptr); }},
        {"FinishLift", [](const Args& a) { Manager().FinishLift(a.empty() ? true : ToBool(a[0])); return json(nullptr); }},
        {"LiftReward", [](const Args&) { return Float(Manager().LiftReward()); }},
        {"LiftRewardByTool", [](const Args& a) { return Float(Manager().LiftRewardByTool(ToolAt(Arg(a, 0, "tool")))); }},
        {"ChangeGold", [](const Args& a) { Manager().ChangeGold(ToInt(Arg(a, 0, "offset"))); return json(nullptr); }},
        {"ChangeXMuscle", [](const Args& a) { Manager().ChangeXMuscle(ToFloat(Arg(a, 0, "value"))); return json(nullptr); }},
        {"DoubleHand", [](const Args& a) { Manager().DoubleHand(ToBool(Arg(a, 0, "start"))); return json(nullptr); }},
        {"TimeAutoClick", [](const Args&) { return Float(Manager().TimeAutoClick()); }},
        {"OffsetTimelift", [](const Args& a) { Manager().OffsetTimelift(ToFloat(Arg(a, 0, "offset"))); return json(nullptr); }},
        {"OffsetTimeliftOnTap", [](const Args& a) -> json {
             // One name covers both overloads: without an argument it reads the value, with one it
             // passes the new value on.
             if (a.empty()) return Float(Manager().OffsetTimeliftOnTap());
             Manager().OffsetTimeliftOnTap(ToFloat(a[0]));
             return nullptr;
         }},
        {"TimeLiftDefault", [](const Args&) { return Float(Manager().TimeLiftDefault()); }},
        {"CharScale", [](const Args& a) {
             return Float(Manager().CharScale(ToBool(Arg(a, 0, "isAI")), ToInt(Arg(a, 1, "lift"))));
         }},
        // height and leaderboard
        {"GameConfig.CharScale", [](const Args& a) { return Float(Config().CharScale(ToInt(Arg(a, 0, "lift")))); }},
        {"findHigh", [](const Args& a) { return Float(Config().findHigh(ToInt(Arg(a, 0, "lift")))); }},
        {"FindPlayerRank", [](const Args&) { return json(Config().FindPlayerRank()); }},
        {"CaculationLeaderBoad", [](const Args&) { Config().CaculationLeaderBoad(); return json(nullptr); }},
        {"LeaderBoard", [](const Args& a) -> json {
             const auto& board = Config().gameData.LeaderBoards();
             // Null tells a script that there is no leaderboard yet, which is not the same as
             // asking for a rival outside it.
             if (!board) return nullptr;
             const int64_t i = ToInt(Arg(a, 0, "index"));
             if (i < 0 || static_cast<size_t>(i) >= board->size()) throw CommandError{"no rival " + a[0]};
             const auto& e = (*board)[static_cast<size_t>(i)];
             return json{{"IndexCountry", e.IndexCountry}, {"Name", e.Name}, {"High", Float(e.High)}};
         }},
        // level getters
        {"TimeLift", [](const Args&) { return Float(Config().TimeLift()); }},
        {"TimeLiftShowOnBattle", [](const Args&) { return Float(Config().TimeLiftShowOnBattle()); }},
        {"TimeLiftNoTap", [](const Args&) { return Float(Config().TimeLiftNoTap()); }},
        {"TimeLiftPrice", [](const Args&) { return json(Config().TimeLiftPrice()); }},
        {"Earning", [](const Args&) { return Float(Config().Earning()); }},
        {"EarningPrice", [](const Args&) { return Float(Config().EarningPrice()); }},
        {"OfflineIncome", [](const Args&) { return Float(Config().OfflineIncome()); }},
        {"OfflineIncomePrice", [](const Args&) { return Float(Config().OfflineIncomePrice()); }},
        {"EnoughGoldUpgrade", [](const Args& a) { return json(Config().EnoughGoldUpgrade(UpgradeArg(Arg(a, 0, "index")))); }},
        // upgrades
        {"UpgradeItem", [](const Args& a) { Manager().UpgradeItem(UpgradeArg(Arg(a, 0, "index"))); return json(nullptr); }},
        {"AdsToUpgradeItem", [](const Args& a) { Manager().AdsToUpgradeItem(UpgradeArg(Arg(a, 0, "index"))); return json(nullptr); }},
        // ownership
        {"GetIndexToolByName", [](const Args& a) { return json(Manager().GetIndexToolByName(Arg(a, 0, "name"))); }},
        {"GetNextTools", [](const Args&) { return ToolIndices(Manager().GetNextTools()); }},
        {"GetBagLiftTool", [](const Args&) { return ToolIndices(Manager().GetBagLiftTool()); }},
        {"GetMaxToolValueOwned", [](const Args&) { return ToolIndex(Manager().GetMaxToolValueOwned()); }},
        {"NextItembyTool", [](const Args& a) { return ToolIndex(Manager().NextItembyTool(ToInt32(Arg(a, 0, "range")))); }},
        {"EnoughGoldToBuyTool", [](const Args& a) { return json(Manager().EnoughGoldToBuyTool(ToolAt(Arg(a, 0, "tool")))); }},
        {"BuyNewLiftTool", [](const Args& a) { Manager().BuyNewLiftTool(ToolAt(Arg(a, 0, "tool"))); return json(nullptr); }},
        {"GetNewLiftTool", [](const Args& a) { return json(Manager().GetNewLiftTool(ToolAt(Arg(a, 0, "tool")), false)); }},
        {"OfferItem", [](const Args& a) -> json {
             // Without an argument the game's own choice of overload runs; with a tool, the second
             // word is optional and counts as false when left out.
             if (a.empty()) Manager().OfferItem();
             else Manager().OfferItem(ToolAt(a[0]), a.size() > 1 && ToBool(a[1]));
             return nullptr;
         }},
        {"RewardItemOffer", [](const Args&) { Manager().RewardItemOffer(); return json(nullptr); }},
        {"EquipToolOwned", [](const Args& a) { Manager().EquipToolOwned(ToolAt(Arg(a, 0, "tool"))); return json(nullptr); }},
        {"RewardNext5Item", [](const Args&) { Manager().RewardNext5Item(); return json(nullptr); }},
        {"BuyNewModel", [](const Args& a) { Manager().BuyNewModel(ModelAt(Arg(a, 0, "skin"))); return json(nullptr); }},
        {"EquipModel", [](const Args& a) { Manager().EquipModel(ModelAt(Arg(a, 0, "skin"))); return json(nullptr); }},
        {"InitGame", [](const Args&) { Manager().InitGame(); return json(nullptr); }},
        // timed boosts
        {"RewardAds", [](const Args& a) {
             // The list is also the limit: a reward type that is not in it is refused, even by
             // number.
             Manager().RewardAds(EnumArg<Helper::TypeReward>(Arg(a, 0, "type"),
                 {{"AutoClick", Helper::TypeReward::AutoClick}, {"X2Muscle", Helper::TypeReward::X2Muscle},
                  {"Doublehand", Helper::TypeReward::Doublehand}, {"X5AutoClick", Helper::TypeReward::X5AutoClick}}));
             return json(nullptr);
         }},
        {"RewardX5AutoClick", [](const Args&) { Manager().RewardX5AutoClick(); return json(nullptr); }},
        {"RewardMore5levelLiftSpeed", [](const Args&) { Manager().RewardMore5levelLiftSpeed(); return json(nullptr); }},
        {"Reward5levelEarning", [](const Args&) { Manager().Reward5levelEarning(); return json(nullptr); }},
        // start-up and switches
        {"StartGame", [](const Args& a) {
             // Goes through Config(), so it works before there is a GameManager. The name is
             // required; the gender is Boy when left out.
             Config().StartGame(Arg(a, 0, "name"), a.size() > 1 ? GenderArg(a[1]) : Helper::Gender::Boy);
             return json(nullptr);
         }},
        {"SaveProductData", [](const Args&) { Config().SaveProductData(); return json(nullptr); }},
        {"ChangeMusicState", [](const Args&) { Config().ChangeMusicState(); return json(nullptr); }},
        {"ChangeHapticState", [](const Args&) { Config().ChangeHapticState(); return json(nullptr); }},
        {"OnShowAds", [](const Args& a) { Config().OnShowAds(ToBool(Arg(a, 0, "show"))); return json(nullptr); }},
    };
    return calls;
}

} // namespace

// Lets a script tap the stage without knowing the layout. On a screen of 1000 by 2000 the middle
// is (500, 1100).
eng::Vec2 ScriptDriver::FreePoint() {
    // The middle of the stage, or the first point of a coarse grid that is over no control.
    eng::World& world = game_.world();
    const eng::Input& in = world.input();
    const eng::Vec2 middle{in.screenWidth * 0.5f, in.screenHeight * 0.55f};
    if (!world.ui().IsOverControl(middle)) return middle;
    // The grid leaves out the screen's edges: on the same screen it runs from (100, 100) to (900,
    // 1900) in steps of 100, row by row.
    for (int gy = 1; gy < 20; ++gy)
        for (int gx = 1; gx < 10; ++gx) {
            const eng::Vec2 p{in.screenWidth * static_cast<float>(gx) / 10.0f,
                              in.screenHeight * static_cast<float>(gy) / 20.0f};
            if (!world.ui().IsOverControl(p)) return p;
        }
    // With every grid point covered the tap still has to go somewhere, so it lands on whatever
    // control is in the middle.
    return middle;
}

// Only sets up the input; the caller must run a frame before Release, which replaces the touch, or
// the game would not see it begin.
void ScriptDriver::Press(eng::Vec2 at) {
    eng::Input& in = game_.world().input();
    in.pointerPosition = at;
    in.pointerDownThisFrame = true;
    in.pointerHeld = true;
    // The pointer and the touch list tell the same story, so code that reads either one sees the
    // press. The first value is 0 in Press, Release and swipe alike, which makes them one touch.
    in.touches = {eng::Touch{0, at, eng::TouchPhase::Began}};
}

// The position is set again because a swipe ends elsewhere than it began. Another frame has to run
// before the game sees the release.
void ScriptDriver::Release(eng::Vec2 at) {
    eng::Input& in = game_.world().input();
    in.pointerPosition = at;
    in.pointerHeld = false;
    in.pointerUpThisFrame = true;
    in.touches = {eng::Touch{0, at, eng::TouchPhase::Ended}};
}

json ScriptDriver::State() {
    json s;
    eng::World& world = game_.world();
    s["scene"] = world.ActiveScene();
    s["time"] = world.clock().time;
    s["frame"] = world.clock().frameCount;
    GameConfig* config = GameConfig::Instance;
    // Before there is a configuration the state holds just the scene, time and frame, so expect on
    // another field then fails with "state has no field".
    if (!config) return s;
    const GameData& d = config->gameData;
    s["loaded"] = config->loadingDone;
    if (!config->startupError.empty()) s["startupError"] = config->startupError;
// Expands once for each field in the player list: the key is the member's name, the value comes
// from the getter, and its type picks the FieldJson overload. A field added to the list thus shows
// up here and in the set command together.
#define TALLORDER_STATE_FIELD(type, member, getter, ...) s[#member] = FieldJson(d.getter());
    TALLORDER_PLAYER_FIELDS(TALLORDER_STATE_FIELD)
#undef TALLORDER_STATE_FIELD
    GameManager* gm = GameManager::Instance;
    // The manager may not exist yet, and the configuration can work out the height from the lift
    // alone.
    s["height"] = Float(gm ? gm->CharScale(false, -1) : config->CharScale(d.Lift()));
    s["rank"] = config->FindPlayerRank();
    s["gameMode"] = std::string(Helper::GameModeName(config->GetGameMode()));
    s["isFirstTime"] = config->IsFirstTime;
    s["isMusicOn"] = config->IsMusicOn;
    s["isHapticOn"] = config->IsHapticOn;
    json owned = json::array(), models = json::array();
    json modelUsing = nullptr;
    const auto& tools = config->gameTools.liftTools;
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].Owned) owned.push_back(i);
    const auto& skins = config->gameTools.models;
    for (size_t i = 0; i < skins.size(); ++i) {
        if (skins[i].Owned) models.push_back(i);
        // The first skin that is both owned and in use wins; when there is none, modelUsing stays
        // null.
        if (skins[i].Owned && skins[i].Using && modelUsing.is_null()) modelUsing = i;
    }
    s["toolsOwned"] = owned;
    s["modelsOwned"] = models;
    s["modelUsing"] = modelUsing;
    s["toolUsing"] = gm && gm->toolUsing ? ToolIndex(gm->toolUsing) : json(nullptr);
    LiftingController* lc = world.FindComponent<LiftingController>();
    s["isLifting"] = lc ? lc->IsLifting : false;
    float fill = 0;
    if (UIManager* ui = UIManager::Instance) {
        // Battle and normal play each have a progress bar of their own, so the mode decides which
        // one is read. The fill stays 0 when that bar or the UI is missing.
        const bool battle = config->GetGameMode() == Helper::GameMode::Battle;
        if (battle && ui->battleLiftTool) fill = ui->battleLiftTool->progress.fillAmount;
        else if (!battle && ui->liftingTool) fill = ui->liftingTool->progress.fillAmount;
    }
    s["fillAmount"] = Float(fill);
    return s;
}

// Runs one line and answers an object with cmd, ok, and either result or error. A failure is
// reported in the reply and remembered in anyFailed_, but what the command had already changed is
// not undone.
json ScriptDriver::Execute(std::string_view line) {
    Args words = Tokenize(line);
    // A null answer marks a blank line or a comment, where nothing ran. An empty quoted first word
    // is fine here: index 0 of an empty std::string reads as the null character, and the line ends
    // as an unknown command.
    if (words.empty() || words[0][0] == '#') return nullptr;
    const std::string cmd = words[0];
    if (cmd == "fails") {
        // Runs the rest of the line, which must answer an error (what a player cannot do).
        if (words.size() < 2) return json{{"cmd", cmd}, {"ok", false}, {"error", "fails takes a command"}};
        if (words[1] == "fails")
            return json{{"cmd", cmd}, {"ok", false}, {"error", "fails takes one command, not another fails"}};
        // The rest is cut from the original line and not joined from the words, so its quotes and
        // escapes survive. In "  fails press X" the word starts at 2, the cut falls at 7, and
        // Tokenize skips the space that is left.
        size_t at = line.find_first_not_of(" \t");
        at += line[at] == '"' ? 7 : 5; // the word, quoted or not
        const std::string_view rest = at < line.size() ? line.substr(at) : std::string_view();
        // The inner command sets anyFailed_ when it fails, which is the wanted outcome here, so
        // the flag is put back to what it was before.
        const bool failedBefore = anyFailed_;
        json inner = Execute(rest);
        anyFailed_ = failedBefore;
        json reply{{"cmd", cmd}};
        // A comment or blank rest answers null and so counts as no error. An inner reply without
        // ok is taken as a success.
        if (inner.is_object() && inner.value("ok", true) == false) {
            reply["ok"] = true;
            // The inner error becomes the result, so a script's output shows why the command was
            // refused.
            reply["result"] = inner["error"];
        } else {
            reply["ok"] = false;
            reply["error"] = "expected an error, but it succeeded";
            anyFailed_ = true;
        }
        return reply;
    }
    const Args args(words.begin() + 1, words.end());
    json reply{{"cmd", cmd}};
    try {
        json result = nullptr;
        if (cmd == "frames") {
            game_.Frames(static_cast<int>(ToIntIn(Arg(args, 0, "N"), 0, kMaxFrames)));
        } else if (cmd == "seconds") {
            const double seconds = ToDouble(Arg(args, 0, "S"));
            // Written as a negated comparison so that NaN is refused too. At 60 frames per second,
            // 10 seconds count as 600 frames against the limit.
            if (!(seconds >= 0) || seconds / game_.FrameTime() > static_cast<double>(kMaxFrames))
                throw CommandError{"seconds takes 0 to " + std::to_string(kMaxFrames) + " frames' worth"};
            game_.Seconds(seconds);
        } else if (cmd == "state") {
            result = State();
        } else if (cmd == "log") {
            result = eng::TakeLogLines();
        } else if (cmd == "events") {
            auto& events = game_.Events();
            result = json::array();
            // Reports only what is new: with 5 events on the timeline and 3 already seen, those at
            // index 3 and 4 are given and the count becomes 5.
            for (size_t k = eventsSeen_; k < events.size(); ++k) {
                const eng::RecordedEvent& e = events[k];
                json params = json::object();
                for (const eng::AnalyticsParam& p : e.params) {
                    if (const auto* text = std::get_if<std::string>(&p.value)) params[p.name] = *text;
                    else params[p.name] = std::get<double>(p.value);
                }
                result.push_back({{"sink", e.sink}, {"name", e.name}, {"params", params}});
            }
            eventsSeen_ = events.size();
        } else if (cmd == "tap") {
            // With fewer than two words the point comes from FreePoint. The tap takes two frames,
            // one that sees the press and one that sees the release, and the reply gives the point
            // used.
            eng::Vec2 at = args.size() >= 2 ? eng::Vec2{ToFloat(args[0]), ToFloat(args[1])} : FreePoint();
            Press(at);
            game_.Frames(1);
            Release(at);
            game_.Frames(1);
            result = json{{"x", at.x}, {"y", at.y}};
        } else if (cmd == "swipe") {
            const eng::Vec2 from{ToFloat(Arg(args, 0, "X1")), ToFloat(Arg(args, 1, "Y1"))};
            const eng::Vec2 to{ToFloat(Arg(args, 2, "X2")), ToFloat(Arg(args, 3, "Y2"))};
            // At least one frame, since the count divides the way below. Every argument is read
            // before Press, so a bad one cannot leave the finger down.
            const int64_t frames = ToIntIn(Arg(args, 4, "FRAMES"), 1, kMaxFrames);
            Press(from);
            game_.Frames(1);
            eng::Input& in = game_.world().input();
            // Starts at 1 because the press frame already stood at the start point. From x 0 to
            // 100 in 4 frames the pointer is at 25, 50, 75 and 100, and the whole swipe takes 6
            // frames with the press and release.
            for (int64_t i = 1; i <= frames; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(frames);
                const eng::Vec2 p = from + (to - from) * t;
                in.pointerPosition = p;
                in.touches = {eng::Touch{0, p, eng::TouchPhase::Moved}};
                game_.Frames(1);
            }
            Release(to);
            game_.Frames(1);
        } else if (cmd == "pause") {
            game_.world().ApplicationPause(true);
        } else if (cmd == "resume") {
            game_.world().ApplicationPause(false);
        } else if (cmd == "restart") {
            game_.Restart();
            // A restarted game begins a new timeline, so counting has to start over; with the old
            // count its first events would be skipped. Events not yet read before the restart are
            // gone.
            eventsSeen_ = 0;
        } else if (cmd == "network") {
            const std::string& v = Arg(args, 0, "on|off");
            // Stricter than ToBool: true, 1 and the like are refused here.
            if (v != "on" && v != "off") throw CommandError{"network takes on or off"};
            game_.SetNetworkReachable(v == "on");
        } else if (cmd == "press") {
            const std::string& path = Arg(args, 0, "PATH");
            eng::GameObject* o = game_.world().Find(path);
            if (!o) throw CommandError{"no object " + path};
            // Each test has its own message, so a failed script tells a wrong path from a hidden
            // or disabled button. The click acts at once, without running a frame; a script that
            // needs the game to move on must ask for frames.
            auto* button = o->GetComponent<eng::Button>();
            if (!button) throw CommandError{path + " is not a button"};
            if (!o->activeInHierarchy()) throw CommandError{path + " is hidden"};
            if (!button->IsInteractable()) throw CommandError{path + " is not interactable"};
            button->Click();
        } else if (cmd == "type") {
            const std::string& path = Arg(args, 0, "PATH");
            const std::string& text = Arg(args, 1, "TEXT");
            eng::GameObject* o = game_.world().Find(path);
            if (!o) throw CommandError{"no object " + path};
            auto* field = o->GetComponent<eng::InputField>();
            if (!field) throw CommandError{path + " is not an input field"};
            if (!o->activeInHierarchy()) throw CommandError{path + " is hidden"};
            if (!field->IsInteractable()) throw CommandError{path + " is not interactable"};
            // The field is emptied first so that it ends up with the typed text alone, and EndEdit
            // closes the edit as leaving the field would. The reply gives the text the field holds
            // afterwards, not the argument.
            field->SetText("");
            field->Type(text);
            field->EndEdit();
            result = field->text();
        } else if (cmd == "ui") {
            result = json::array();
            for (const eng::ControlInfo& c : game_.world().ui().VisibleControls()) {
                json item{{"path", c.path}, {"kind", eng::ControlKindName(c.kind)}, {"text", c.text},
                          {"interactable", c.interactable}};
                if (!c.sprite.empty()) item["sprite"] = c.sprite;
                result.push_back(std::move(item));
            }
        } else if (cmd == "snapshot") {
            // The snapshot is a copy and a restart leaves it alone, so same can check that a value
            // survived the relaunch.
            snapshot_ = State();
        } else if (cmd == "same") {
            if (snapshot_.is_null()) throw CommandError{"no snapshot taken"};
            if (args.empty()) throw CommandError{"missing argument: FIELD"};
            // One state serves all the named fields, so they are compared at the same moment. A
            // field that one side lacks counts as null, and numbers must match exactly.
            const json now = State();
            for (const std::string& field : args) {
                const json before = snapshot_.contains(field) ? snapshot_[field] : json(nullptr);
                const json after = now.contains(field) ? now[field] : json(nullptr);
                if (before != after)
                    throw CommandError{field + " was " + JsonText(before) + " at the snapshot, now " + JsonText(after)};
            }
        } else if (cmd == "quit") {
            // Only raises the flag; the game is not told anything here.
            quit_ = true;
        } else if (cmd == "set") {
            const std::string& field = Arg(args, 0, "FIELD");
            const std::string& value = Arg(args, 1, "VALUE");
            GameConfig& c = Config();
            GameData& d = c.gameData;
            // The mode is not in the player list, so it is handled by hand. Each expansion below
            // begins with else, so this if has to stand directly before the list and the
            // unknown-field error directly after it.
            if (field == "gameMode") c.SetGameMode(ModeArg(value));
// The text is converted first, so a bad value leaves the field alone; then the setter stores it
// and the event named in the list is raised, so that listeners hear of the change.
#define TALLORDER_SET_FIELD(type, member, getter, setter, init, event, ...)                                       \
    else if (field == #member) {                                                                                  \
        d.setter(FieldFromText(value, static_cast<type*>(nullptr)));                                              \
        RaisePlayerFieldEvent(PlayerFieldEvent::event);                                                           \
    }
            TALLORDER_PLAYER_FIELDS(TALLORDER_SET_FIELD)
#undef TALLORDER_SET_FIELD
            else throw CommandError{"unknown field " + field};
        } else if (cmd == "call") {
            const std::string& name = Arg(args, 0, "NAME");
            const auto& calls = Calls();
            auto it = calls.find(name);
            if (it == calls.end()) throw CommandError{"unknown operation " + name};
            // The operation's own name is dropped: for call ChangeGold 100 the entry sees 100 as
            // its argument 0.
            result = it->second(Args(args.begin() + 1, args.end()));
        } else if (cmd == "format") {
            const std::string& kind = Arg(args, 0, "money|lift");
            const int32_t digits = static_cast<int32_t>(ToIntIn(Arg(args, 2, "DIGITS"), -1000, 1000));
            // Money is read as a whole number and lift as a float, so 1.5 is an error for the
            // first and fine for the second.
            if (kind == "money") result = ConvertMoney::ConvertLongNumToMoneyText(ToInt(Arg(args, 1, "N")), digits);
            else if (kind == "lift")
                result = ConvertMoney::ConvertLiftToText(ToFloat(Arg(args, 1, "X")), digits);
            else throw CommandError{"format takes money or lift"};
        } else if (cmd == "expect") {
            const std::string& field = Arg(args, 0, "FIELD");
            const std::string& op = Arg(args, 1, "OP");
            const std::string& text = Arg(args, 2, "VALUE");
            json state = State();
            if (!state.contains(field)) throw CommandError{"state has no field " + field};
            const json& actual = state[field];
            // The value is read as JSON when it can be: 5 is a number, true a boolean, and Main
            // falls back to text. To compare a text field with digits, the JSON quotes must
            // survive Tokenize, as in "\"123\"".
            json expected = json::parse(text, nullptr, false);
            if (expected.is_discarded()) expected = text; // bare words compare as text
            bool pass = false;
            // Equality is exact, though 5 and 5.0 count as equal. For ~= the tolerance is 1e-4 of
            // the expected value but at least 1e-4: expecting 20000 allows a gap of 2, expecting
            // 0.5 one of 0.0001.
            if (op == "==") pass = actual == expected;
            else if (op == "!=") pass = actual != expected;
            else if (op == "~=" && actual.is_number() && expected.is_number())
                pass = std::fabs(actual.get<double>() - expected.get<double>()) <=
                       1e-4 * std::max(1.0, std::fabs(expected.get<double>()));
            else if (actual.is_number() && expected.is_number()) {
                // Ordering goes through double, so whole numbers beyond 2^53 may be rounded before
                // they are compared, unlike with ==.
                const double a = actual.get<double>(), e = expected.get<double>();
                if (op == "<") pass = a < e;
                else if (op == "<=") pass = a <= e;
                else if (op == ">") pass = a > e;
                else if (op == ">=") pass = a >= e;
                else throw CommandError{"unknown comparison " + op};
            } else {
                // Ordering and ~= need a number on both sides; a float that is NaN or infinite is
                // text in the state and ends up here.
                throw CommandError{"cannot compare " + field + " with " + op};
            }
            // A failed expectation is an ordinary command error, so fails expect works as its
            // negation.
            if (!pass) throw CommandError{"expected " + field + " " + op + " " + text + ", found " + JsonText(actual)};
            result = actual;
        } else {
            throw CommandError{"unknown command"};
        }
        reply["ok"] = true;
        reply["result"] = result;
    } catch (const CommandError& e) {
        reply["ok"] = false;
        reply["error"] = e.message;
        anyFailed_ = true;
    } catch (const std::exception& e) {
        // Errors thrown by the game or a library become a reply as well, so one bad command does
        // not end the script.
        reply["ok"] = false;
        reply["error"] = e.what();
        anyFailed_ = true;
    }
    return reply;
}

} // namespace headless
