/*
 * Runs text command lines against a hosted game and answers each with a JSON reply. Execute splits
 * a line into words, Command finds the row of Table that handles it, and the handler acts on the
 * game through game_ or the game's singletons; a CommandError thrown on the way becomes the
 * reply's error. Execute then remembers the outcome, which later `result` checks read, and keeps a
 * flag once a command has failed. Touch commands write the world's input and run a frame after
 * each change, since the game sees a change of input when a frame runs.
 */
#include "platform/host/script_driver.h"
#include "platform/host/audio_state.h"
#include "platform/host/battle_state.h"
#include "platform/host/offer_state.h"
#include "platform/host/memory_report.h"
#include "platform/host/offline_state.h"
#include "platform/host/save_state.h"
#include "platform/host/stage_state.h"
#include "platform/host/options.h"
#include "platform/host/tutorial_state.h"
#include "platform/host/view_state.h"

#include "platform/host/reward_state.h"

#include "ads/max_manager.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/utf8.h"
#include "gameplay/char_controller.h"
#include "save/save_code.h"
#include "gameplay/lift_tools.h"
#include "gameplay/lifting_controller.h"
#include "gameplay/model_infor.h"
#include "scenes/game_scenes.h"
#include "services/pool.h"
#include "ui/bag_ui.h"
#include "ui/leader_board_ui.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace host {
namespace {

using json = nlohmann::json;
using Args = std::vector<std::string>;

// A failed command: the message becomes the "error" of the reply.
struct CommandError {
    std::string message;
};

// Reads the whole text or fails: the extraction must succeed and must also reach the end of the
// text. "12" passes, "12x" and "12 " stop short of the end, and "" or a number too large for 64
// bits fails the extraction. The classic locale keeps the machine's own number format from
// changing what a script means.
int64_t ToInt(const std::string& s) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    long long v = 0;
    in >> v;
    if (!in || !in.eof()) throw CommandError{"\"" + s + "\" is not a whole number"};
    return v;
}

// Holds the text to the same rule as ToInt, so that "1.5" passes and "1.5s" is refused rather than
// read as 1.5.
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
    const double v = ToDouble(s);
    // Converting a finite double beyond the float range is undefined in C++, so 1e39 has to be
    // refused before the cast below. A value that is not finite passes this test, as a float can
    // hold it.
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw CommandError{"\"" + s + "\" is out of the float range"};
    return static_cast<float>(v);
}

// A whole number within [low, high].
int64_t ToIntIn(const std::string& s, int64_t low, int64_t high) {
    const int64_t v = ToInt(s);
    // Both ends are allowed values. Callers cast the result to a narrower type or divide by it, so
    // the range they pass is what keeps those steps valid.
    if (v < low || v > high)
        throw CommandError{"\"" + s + "\" is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")"};
    return v;
}

// A whole number that must fit 32 bits.
int32_t ToInt32(const std::string& s) {
    // The range test comes before the cast, so 3000000000 is an error instead of wrapping to a
    // negative number.
    return static_cast<int32_t>(ToIntIn(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A value as JSON text for an error message; bytes that are not UTF-8 become U+FFFD.
std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The most frames one command may run: about 19 days of play at 60 frames per second.
constexpr int64_t kMaxFrames = 100'000'000;

// The words are matched exactly, so "True" or "yes" is an error and does not count as false.
bool ToBool(const std::string& s) {
    if (s == "true" || s == "1" || s == "on") return true;
    if (s == "false" || s == "0" || s == "off") return false;
    throw CommandError{"\"" + s + "\" is not true or false"};
}

// Returns a reference into `a`, which must outlive its use. `what` is the word's name in the usage
// text, so the error tells the script writer which word is missing.
const std::string& Arg(const Args& a, size_t i, const char* what) {
    if (i >= a.size()) throw CommandError{std::string("missing argument: ") + what};
    return a[i];
}

// The control of that kind at `path`, when a player could use it (shown and interactable).
template <class Control> Control& PlayersControl(eng::World& world, const std::string& path, const char* kind) {
    // The tests run from the most basic to the most specific, so the error gives the first reason
    // a player could not use the control. A hidden parent counts as hidden too. Whether another
    // control is drawn over this one is not tested here; TapControl covers that case by sending a
    // real touch.
    eng::GameObject* o = world.Find(path);
    if (!o) throw CommandError{"no object " + path};
    auto* control = o->GetComponent<Control>();
    if (!control) throw CommandError{path + " is not " + kind};
    if (!o->activeInHierarchy()) throw CommandError{path + " is hidden"};
    if (!control->IsInteractable()) throw CommandError{path + " is not interactable"};
    return *control;
}

// The rule operations reach the config through here, so a command given before the game has loaded
// answers an error instead of following a null pointer. The instance is looked up at each use and
// not kept, because a restart boots a new world.
GameConfig& Config() {
    if (!GameConfig::Instance) throw CommandError{"the game is not loaded"};
    return *GameConfig::Instance;
}

GameManager& Manager() {
    // A manager without its gameConfig is treated like no manager at all.
    if (!GameManager::Instance || !GameManager::Instance->gameConfig)
        throw CommandError{"play has not started (no GameManager yet)"};
    return *GameManager::Instance;
}

// Returns the element inside the config's own vector, not a copy: the game's operations change the
// real tool, and ToolIndex can work out an index again from such an address.
LiftTool& ToolAt(const std::string& index) {
    auto& tools = Config().gameTools.liftTools;
    const int64_t i = ToInt(index);
    if (i < 0 || static_cast<size_t>(i) >= tools.size()) throw CommandError{"no lift tool " + index};
    return tools[static_cast<size_t>(i)];
}

// Works as ToolAt does, for skins: the index counts from 0 and the reference points into the
// config's vector.
Model& ModelAt(const std::string& index) {
    auto& models = Config().gameTools.models;
    const int64_t i = ToInt(index);
    if (i < 0 || static_cast<size_t>(i) >= models.size()) throw CommandError{"no skin " + index};
    return models[static_cast<size_t>(i)];
}

// The index is the distance from the start of liftTools, so `t` must point at an element of that
// vector; a pointer to a copy would give a meaningless number. A null pointer gives JSON null, for
// "no tool".
json ToolIndex(const LiftTool* t) {
    if (!t) return nullptr;
    const auto& tools = Config().gameTools.liftTools;
    return static_cast<int64_t>(t - tools.data());
}

// The bag while it is open: the tab shown and how many items it lists (none when closed).
json BagJson() {
    // Each link of the chain may still be null while the interface is being set up, and then the
    // bag reads as closed.
    const BagUI* bag = UIManager::Instance && UIManager::Instance->mainUI ? UIManager::Instance->mainUI->bagUI : nullptr;
    if (!bag || !bag->gameObject().activeInHierarchy()) return nullptr;
    const bool skins = bag->SkinsShown();
    // skinsUI is followed only when the skins tab is the one shown; the tools tab counts liftUIs
    // instead.
    const size_t items = skins ? bag->skinsUI->skinUIs.size() : bag->liftUIs.size();
    return json{{"tab", skins ? "skins" : "tools"}, {"items", items}};
}

// The leaderboard's rows while it is open, top to bottom, as they read (none when closed).
json LeaderBoardJson() {
    const LeaderBoardUI* board = UIManager::Instance ? UIManager::Instance->leaderBoardUI : nullptr;
    if (!board || !board->gameObject().activeInHierarchy()) return nullptr;
    json rows = json::array();
    for (const LeaderBoardItem* item : board->items) {
        // Rows switched off are skipped, so the position in the reply counts the rows in use and
        // can differ from the position in board->items.
        if (!item || !item->gameObject().activeSelf()) continue;
        auto text = [](const eng::Text* t) { return t ? t->text : std::string(); };
        rows.push_back({{"rank", text(item->txtRank)}, {"flag", item->imgCountry ? item->imgCountry->sprite : ""},
                        {"name", text(item->txtName)}, {"high", text(item->txtHigh)},
                        {"highlighted", item->Highlighted()}});
    }
    return rows;
}

json ToolIndices(const std::vector<LiftTool*>& list) {
    json out = json::array();
    for (const LiftTool* t : list) out.push_back(ToolIndex(t));
    return out;
}

template <class E>
E EnumArg(const std::string& s, std::initializer_list<std::pair<const char*, E>> names) {
    // Names are tried before numbers. "Girl" matches here, while a number goes on to the second
    // loop. A word that is neither ends in ToInt, with its message about whole numbers.
    for (const auto& [name, value] : names)
        if (s == name) return value;
    // A number must be one of the named values.
    const int64_t v = ToInt(s);
    for (const auto& [name, value] : names)
        if (static_cast<int64_t>(value) == v) return value;
    // Reached by a whole number that equals none of the listed values. Refusing it keeps a cast
    // from making an enum value the game has no case for.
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

json Float(float f) {
    // JSON has no way to write NaN or an infinity as a number, and the library would print null,
    // so these become texts that a script can compare with.
    if (!std::isfinite(f)) return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
    // Widening keeps the float's exact value, so 0.1f reads 0.10000000149011612 in the reply. A
    // check with == 0.1 fails on it, while ~= 0.1 passes.
    return static_cast<double>(f);
}

// A player-record field in the state object, by its type.
json FieldJson(int64_t v) { return v; }
// These overloads are picked by the type each getter returns when State expands the field list. A
// field of a new type needs an overload here and one of FieldFromText below.
json FieldJson(int32_t v) { return v; }
json FieldJson(float v) { return Float(v); }
json FieldJson(bool v) { return v; }
json FieldJson(const std::string& v) { return v; }
json FieldJson(Helper::Gender v) { return std::string(Helper::GenderName(v)); }
json FieldJson(UIHelper::StepTutorial v) { return static_cast<int32_t>(v); }
// The leaderboard is too long for the state: its number of rivals (`call LeaderBoard I` reads one).
json FieldJson(const RivalBoard& v) { return v ? json(v->size()) : json(nullptr); }

// A player-record field from the text of `set FIELD VALUE`, by its type.
int64_t FieldFromText(const std::string& s, int64_t*) { return ToInt(s); }
// The pointer is never read. C++ cannot choose an overload by return type, so `set` passes a null
// pointer of the field's type to pick the right parser.
int32_t FieldFromText(const std::string& s, int32_t*) { return ToInt32(s); }
float FieldFromText(const std::string& s, float*) { return ToFloat(s); }
bool FieldFromText(const std::string& s, bool*) { return ToBool(s); }
OptionalText FieldFromText(const std::string& s, OptionalText*) { return s; }
Helper::Gender FieldFromText(const std::string& s, Helper::Gender*) { return GenderArg(s); }
UIHelper::StepTutorial FieldFromText(const std::string& s, UIHelper::StepTutorial*) {
    // Steps are given as numbers. The range ends at `finish` itself, so the cast cannot make a
    // step beyond the last one.
    return static_cast<UIHelper::StepTutorial>(ToIntIn(s, 0, static_cast<int64_t>(UIHelper::StepTutorial::finish)));
}
// The macro in `set` expands for every field in the list, so this type needs an overload for the
// code to compile; it answers with an error when used.
RivalBoard FieldFromText(const std::string&, RivalBoard*) {
    throw CommandError{"the leaderboard cannot be set; the rivals come from the game"};
}

using Call = std::function<json(const Args&)>;

// A rule operation: the words it takes (optional ones in brackets) and what it does.
struct Operation {
    // Not just help text: WordCounts reads it on each call to decide how many words the operation
    // accepts, so moving a bracket changes what is allowed.
    const char* usage;
    // Gets the words after the operation's name. Their number has been checked against `usage` by
    // then, their content has not.
    Call run;
};

// The public rule operations, by their names in the game's code.
const std::map<std::string, Operation, std::less<>>& Calls() {
    // Built once, on the first use. The functions hold no pointer to the game and ask Manager() or
    // Config() each time they run, so the table stays valid when `restart` or `import` boots
    // another world. The map is sorted by name, which is also the order Operations lists.
    static const std::map<std::string, Operation, std::less<>> calls = {
        // rewards and selling
        {"SellLift", {"", [](const Args&) { Manager().SellLift(); return json(nullptr); }}},
        {"MultiSell", {"N", [](const Args& a) { Manager().MultiSell(ToInt32(Arg(a, 0, "XperLift"))); return json(nullptr); }}},
        {"FinishLift", {"[rightHand]", [](const Args& a) { Manager().FinishLift(a.empty() ? true : ToBool(a[0])); return json(nullptr); }}},
        {"LiftReward", {"", [](const Args&) { return Float(Manager().LiftReward()); }}},
        {"LiftRewardByTool", {"TOOL", [](const Args& a) { return Float(Manager().LiftRewardByTool(ToolAt(Arg(a, 0, "tool")))); }}},
        {"ChangeGold", {"N", [](const Args& a) { Manager().ChangeGold(ToInt(Arg(a, 0, "offset"))); return json(nullptr); }}},
        {"ChangeXMuscle", {"F", [](const Args& a) { Manager().ChangeXMuscle(ToFloat(Arg(a, 0, "value"))); return json(nullptr); }}},
        {"DoubleHand", {"B", [](const Args& a) { Manager().DoubleHand(ToBool(Arg(a, 0, "start"))); return json(nullptr); }}},
        {"TimeAutoClick", {"", [](const Args&) { return Float(Manager().TimeAutoClick()); }}},
        {"OffsetTimelift", {"F", [](const Args& a) { Manager().OffsetTimelift(ToFloat(Arg(a, 0, "offset"))); return json(nullptr); }}},
        {"OffsetTimeliftOnTap", {"[F]", [](const Args& a) -> json {
             // One name serves two functions of the game: without a word it reads the value, with
             // one it sets it.
             if (a.empty()) return Float(Manager().OffsetTimeliftOnTap());
             Manager().OffsetTimeliftOnTap(ToFloat(a[0]));
             return nullptr;
         }}},
        {"TimeLiftDefault", {"", [](const Args&) { return Float(Manager().TimeLiftDefault()); }}},
        {"CharScale", {"isAI LIFT", [](const Args& a) {
             return Float(Manager().CharScale(ToBool(Arg(a, 0, "isAI")), ToInt(Arg(a, 1, "lift"))));
         }}},
        // height and leaderboard
        {"GameConfig.CharScale", {"LIFT", [](const Args& a) { return Float(Config().CharScale(ToInt(Arg(a, 0, "lift")))); }}},
        {"findHigh", {"LIFT", [](const Args& a) { return Float(Config().findHigh(ToInt(Arg(a, 0, "lift")))); }}},
        {"FindPlayerRank", {"", [](const Args&) { return json(Config().FindPlayerRank()); }}},
        {"CaculationLeaderBoad", {"", [](const Args&) { Config().CaculationLeaderBoad(); return json(nullptr); }}},
        {"LeaderBoard", {"I", [](const Args& a) -> json {
             const auto& board = Config().gameData.LeaderBoards();
             // No board is answered with null, while an index outside an existing board is an
             // error, so a script can tell the two apart.
             if (!board) return nullptr;
             const int64_t i = ToInt(Arg(a, 0, "index"));
             if (i < 0 || static_cast<size_t>(i) >= board->size()) throw CommandError{"no rival " + a[0]};
             const Helper::LeaderBoardInfor e = board->Infor(static_cast<size_t>(i));
             return json{{"IndexCountry", e.IndexCountry}, {"Name", e.Name}, {"High", Float(e.High)}};
         }}},
        // level getters
        {"TimeLift", {"", [](const Args&) { return Float(Config().TimeLift()); }}},
        {"TimeLiftShowOnBattle", {"", [](const Args&) { return Float(Config().TimeLiftShowOnBattle()); }}},
        {"TimeLiftNoTap", {"", [](const Args&) { return Float(Config().TimeLiftNoTap()); }}},
        {"TimeLiftPrice", {"", [](const Args&) { return json(Config().TimeLiftPrice()); }}},
        {"Earning", {"", [](const Args&) { return Float(Config().Earning()); }}},
        {"EarningPrice", {"", [](const Args&) { return Float(Config().EarningPrice()); }}},
        {"OfflineIncome", {"", [](const Args&) { return Float(Config().OfflineIncome()); }}},
        {"OfflineIncomePrice", {"", [](const Args&) { return Float(Config().OfflineIncomePrice()); }}},
        {"EnoughGoldUpgrade", {"UPGRADE", [](const Args& a) { return json(Config().EnoughGoldUpgrade(UpgradeArg(Arg(a, 0, "index")))); }}},
        // upgrades
        {"UpgradeItem", {"UPGRADE", [](const Args& a) { Manager().UpgradeItem(UpgradeArg(Arg(a, 0, "index"))); return json(nullptr); }}},
        {"AdsToUpgradeItem", {"UPGRADE", [](const Args& a) { Manager().AdsToUpgradeItem(UpgradeArg(Arg(a, 0, "index"))); return json(nullptr); }}},
        // ownership
        {"GetIndexToolByName", {"NAME", [](const Args& a) { return json(Manager().GetIndexToolByName(Arg(a, 0, "name"))); }}},
        {"GetNextTools", {"", [](const Args&) { return ToolIndices(Manager().GetNextTools()); }}},
        {"GetBagLiftTool", {"", [](const Args&) { return ToolIndices(Manager().GetBagLiftTool()); }}},
        {"GetMaxToolValueOwned", {"", [](const Args&) { return ToolIndex(Manager().GetMaxToolValueOwned()); }}},
        {"NextItembyTool", {"RANGE", [](const Args& a) { return ToolIndex(Manager().NextItembyTool(ToInt32(Arg(a, 0, "range")))); }}},
        {"EnoughGoldToBuyTool", {"TOOL", [](const Args& a) { return json(Manager().EnoughGoldToBuyTool(ToolAt(Arg(a, 0, "tool")))); }}},
        {"BuyNewLiftTool", {"TOOL", [](const Args& a) { Manager().BuyNewLiftTool(ToolAt(Arg(a, 0, "tool"))); return json(nullptr); }}},
        {"GetNewLiftTool", {"TOOL", [](const Args& a) { return json(Manager().GetNewLiftTool(ToolAt(Arg(a, 0, "tool")), false)); }}},
        {"OfferItem", {"[TOOL [EQUIP]]", [](const Args& a) -> json {
             // Without words the game picks the offer itself. With a tool, a missing EQUIP counts
             // as false.
             if (a.empty()) Manager().OfferItem();
             else Manager().OfferItem(ToolAt(a[0]), a.size() > 1 && ToBool(a[1]));
             return nullptr;
         }}},
        {"RewardItemOffer", {"", [](const Args&) { Manager().RewardItemOffer(); return json(nullptr); }}},
        {"EquipToolOwned", {"TOOL", [](const Args& a) { Manager().EquipToolOwned(ToolAt(Arg(a, 0, "tool"))); return json(nullptr); }}},
        {"RewardNext5Item", {"", [](const Args&) { Manager().RewardNext5Item(); return json(nullptr); }}},
        {"BuyNewModel", {"SKIN", [](const Args& a) { Manager().BuyNewModel(ModelAt(Arg(a, 0, "skin"))); return json(nullptr); }}},
        {"EquipModel", {"SKIN", [](const Args& a) { Manager().EquipModel(ModelAt(Arg(a, 0, "skin"))); return json(nullptr); }}},
        {"InitGame", {"", [](const Args&) { Manager().InitGame(); return json(nullptr); }}},
        // timed boosts
        {"RewardAds", {"TYPE", [](const Args& a) {
             Manager().RewardAds(EnumArg<Helper::TypeReward>(Arg(a, 0, "type"),
                 {{"AutoClick", Helper::TypeReward::AutoClick}, {"X2Muscle", Helper::TypeReward::X2Muscle},
                  {"Doublehand", Helper::TypeReward::Doublehand}, {"X5AutoClick", Helper::TypeReward::X5AutoClick}}));
             return json(nullptr);
         }}},
        {"RewardX5AutoClick", {"", [](const Args&) { Manager().RewardX5AutoClick(); return json(nullptr); }}},
        {"RewardMore5levelLiftSpeed", {"", [](const Args&) { Manager().RewardMore5levelLiftSpeed(); return json(nullptr); }}},
        {"Reward5levelEarning", {"", [](const Args&) { Manager().Reward5levelEarning(); return json(nullptr); }}},
        // start-up and switches
        {"StartGame", {"NAME [GENDER]", [](const Args& a) {
             // Before the main scene runs there is no GameManager to start play, and the lifts
             // that followed would pay nothing.
             const eng::World* world = eng::World::Current();
             if (!world || world->ActiveScene() != scenes::kMainScene || !GameManager::Instance)
                 throw CommandError{"the main scene is not running yet (run frames until scene is \"Main\")"};
             Config().StartGame(Arg(a, 0, "name"), a.size() > 1 ? GenderArg(a[1]) : Helper::Gender::Boy);
             return json(nullptr);
         }}},
        {"SaveProductData", {"", [](const Args&) { Config().SaveProductData(); return json(nullptr); }}},
        {"ChangeMusicState", {"", [](const Args&) { Config().ChangeMusicState(); return json(nullptr); }}},
        {"ChangeHapticState", {"", [](const Args&) { Config().ChangeHapticState(); return json(nullptr); }}},
        {"OnShowAds", {"B", [](const Args& a) { Config().OnShowAds(ToBool(Arg(a, 0, "show"))); return json(nullptr); }}},
        // the tutorial hand
        {"ShowTutorials", {"LOCATION", [](const Args& a) {
             using L = Helper::LocationTutorial;
             const L where = EnumArg<L>(Arg(a, 0, "location"),
                 {{"start", L::start}, {"FinishLift", L::FinishLift}, {"SellLift", L::SellLift}, {"BuyItem", L::BuyItem},
                  {"ButtonOpenUpgrade", L::ButtonOpenUpgrade}, {"ButtonUpgrade", L::ButtonUpgrade}});
             Tutorial* tutorial = UIManager::Instance ? UIManager::Instance->tutorial : nullptr;
             // The location word has been read by now, so a misspelt one is reported as such even
             // when there is no tutorial to show.
             if (!tutorial) throw CommandError{"there is no tutorial"};
             tutorial->ShowTutorials(where);
             return json(nullptr);
         }}},
    };
    return calls;
}

// How many words a usage takes: words in brackets are optional ("[TOOL [EQUIP]]"), and a last
// word with "..." repeats ("FIELD..." one or more, "[ARGS...]" any number).
std::pair<size_t, size_t> WordCounts(std::string_view usage) {
    // Gives the least and the most words allowed. "[TOOL [EQUIP]]" gives 0 and 2, "NAME [GENDER]"
    // gives 1 and 2, and "NAME [ARGS...]" gives 1 and no upper limit.
    size_t needed = 0, total = 0;
    bool optional = false;
    std::istringstream in{std::string(usage)};
    std::string word;
    while (in >> word) {
        // Stays set for the rest of the usage, so required words have to come before the first
        // bracket. In "[X Y]" this makes Y optional as well, though the bracket stands before X.
        if (word[0] == '[') optional = true;
        if (!optional) ++needed;
        ++total;
        while (!word.empty() && word.back() == ']') word.pop_back();
        // The closing brackets are off by now, so "[ARGS...]" and "ARGS..." look alike here. The
        // word has already been counted, so "FIELD..." still needs at least one.
        if (word.size() >= 3 && word.compare(word.size() - 3, 3, "...") == 0)
            return {needed, std::numeric_limits<size_t>::max()};
    }
    return {needed, total};
}

// An error unless `count` words fit the usage; it says the command takes `takes`, or else the usage.
void CheckWordCount(const std::string& what, std::string_view usage, size_t count, std::string_view takes = {}) {
    const auto [low, high] = WordCounts(usage);
    if (count >= low && count <= high) return;
    // A row can give its own wording where the usage does not tell the whole story: `tap` with
    // three words answers "tap takes X Y, PATH or nothing, not 3 words". Without one the usage is
    // shown, and an empty usage reads "nothing more".
    if (takes.empty()) takes = usage.empty() ? "nothing more" : usage;
    throw CommandError{what + " takes " + std::string(takes) + ", not " + std::to_string(count) +
                       (count == 1 ? " word" : " words")};
}

// `clock TIME` sets the device's local date and time (as --now does at boot), `clock +S` or
// `clock -S` moves it by S seconds, as a player changing the phone's clock would.
void SetClock(eng::ManualClock& clock, const std::string& word) {
    // A leading sign means a move of the clock; any other word is read as a date and time.
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        double seconds = 0;
        // The sign is cut off first and applied to the ticks later. A second sign, as in "+-5",
        // gives a negative number here and is refused by the test below.
        std::istringstream in(word.substr(1));
        in.imbue(std::locale::classic());
        constexpr double kMostSeconds = 100.0 * 366 * 86400; // a century either way
        // Written as "not within the range" instead of "outside it", so that NaN, for which every
        // comparison is false, is refused too.
        if (!(in >> seconds) || !in.eof() || !(seconds >= 0 && seconds <= kMostSeconds))
            throw CommandError{"clock takes a date and time like 2026-12-23T10:00:00 or +S / -S seconds (at most a century)"};
        const eng::DateTime now = clock.Now();
        const double ticks = static_cast<double>(now.ticks) +
                             (word[0] == '-' ? -seconds : seconds) * static_cast<double>(eng::kTicksPerSecond);
        // The sum is made and tested as a double, because converting a double that does not fit 64
        // bits is undefined. Only after this test is it cast back to whole ticks.
        if (!(ticks >= 0 && ticks <= static_cast<double>(eng::kMaxDateTimeTicks)))
            throw CommandError{"clock would leave the years 1 to 9999"};
        // Keeps the kind of the present time, so a move changes the moment and not how it is read.
        clock.Set(eng::DateTime{static_cast<int64_t>(ticks), now.kind});
        return;
    }
    const std::optional<eng::DateTime> t = ParseLocalDateTime(word);
    if (!t) throw CommandError{"clock takes a date and time like 2026-12-23T10:00:00 or +S / -S seconds"};
    clock.Set(*t);
}

// `ads ready|none|fail` sets what the simulated SDK's loads do from now on; `ads reward|close`
// ends the advertisement on screen with or without its reward.
void AdsCommand(eng::SimulatedAdsSdk* sdk, const std::string& word) {
    if (!sdk) throw CommandError{"this game runs no simulated advertisements"};
    // "ready" is this command's own word for Fill. The other two go through ParseAdOutcome, whose
    // answer is used without a test, so it has to know both "none" and "fail".
    if (word == "ready") sdk->settings.outcome = eng::AdOutcome::Fill;
    else if (word == "none" || word == "fail") sdk->settings.outcome = *eng::ParseAdOutcome(word);
    else if (word == "reward" || word == "close") {
        // Finish answers false when there is nothing to end, and the script is told so; a reward
        // that was never given must not look like a success.
        if (!sdk->Finish(word == "reward")) throw CommandError{"no advertisement on screen"};
    } else
        throw CommandError{"ads takes ready, none, fail, reward or close"};
}

// `result` and `result.PATH`.
bool IsResultCommand(std::string_view cmd) { return cmd == "result" || cmd.substr(0, 7) == "result."; }

// The checks: they look at the game and leave the previous result as it was.
bool IsCheck(std::string_view cmd) { return cmd == "expect" || cmd == "same" || IsResultCommand(cmd); }

// What kind of value a JSON value is, for a message: "a number", "an array", "null", ...
std::string KindOf(const json& value) {
    // The default case covers whole, unsigned and floating numbers, which the library keeps as
    // separate types but a script sees as one.
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

// The value at a path into a result: "result" alone is all of it, ".N" an array item, ".key" an
// object member, ".length" the length of an array, object or text (in code points).
json Walk(const json& root, const std::string& path) {
    // `at` moves down the value one step at a time without copying it, and `walked` keeps the part
    // of the path already followed, for the error messages.
    const json* at = &root;
    // Holds a computed length. It stands outside the loop because `at` goes on pointing at it
    // after the step that filled it.
    json length;
    std::string walked = "result";
    // Starts just after "result", on the first dot or at the end of the path. For "result.0.name"
    // the steps are "0" (i = 6, next = 8) and then "name" (i = 8, next = 13); for "result" alone
    // the loop does not run and the whole value is returned.
    size_t i = walked.size();
    while (i < path.size()) {
        // Without another dot find returns npos, and the minimum turns that into the end of the
        // path.
        const size_t next = std::min(path.find('.', i + 1), path.size());
        const std::string step = path.substr(i + 1, next - i - 1);
        const auto nowhere = [&](const std::string& why) {
            return CommandError{path + " leads nowhere: " + walked + " " + why};
        };
        // Catches a trailing dot ("result.") and a double one ("result..name").
        if (step.empty()) throw CommandError{path + " has an empty step after " + walked};
        // Tested before arrays and objects, so the word keeps this meaning for every kind of
        // value; an object's own member called "length" is not reached by it.
        if (step == "length") {
            if (at->is_array() || at->is_object()) length = at->size();
            else if (at->is_string()) length = eng::Utf8Length(at->get_ref<const std::string&>());
            else throw nowhere("is " + KindOf(*at) + ", which has no length");
            at = &length;
        } else if (at->is_array()) {
            // Eighteen digits fit 64 bits with room to spare, so stoull cannot throw for a number
            // that is too large. A sign or a letter makes the step no index at all.
            const bool digits = step.size() <= 18 && std::all_of(step.begin(), step.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            const size_t index = digits ? static_cast<size_t>(std::stoull(step)) : 0;
            if (!digits || index >= at->size()) {
                const size_t n = at->size();
                throw nowhere(n == 0   ? std::string("has no items")
                              : n == 1 ? std::string("has 1 item (.0)")
                                       : "has " + std::to_string(n) + " items (.0 to ." + std::to_string(n - 1) + ")");
            }
            at = &(*at)[index];
        } else if (at->is_object()) {
            const auto member = at->find(step);
            if (member == at->end()) throw nowhere("has no member " + step);
            at = &*member;
        } else {
            throw nowhere("is " + KindOf(*at) + ", not an array or object");
        }
        walked += "." + step;
        i = next;
    }
    // Returns a copy, because `at` may point at the local `length`.
    return *at;
}

// The VALUE of a check: a quoted word is a text; a bare one is JSON when it reads as JSON
// (5, true, null, [0,1]) and a text otherwise.
json ExpectedValue(const Word& word) {
    // The quotes decide the kind: "5" in quotes is a text and does not equal the number 5.
    if (word.quoted) return word.text;
    // The last argument makes the parser return a discarded value instead of throwing. A bare Main
    // is not JSON and so becomes the text "Main"; a bare NaN does too, which matches the text that
    // Float writes.
    json value = json::parse(word.text, nullptr, false);
    if (value.is_discarded()) return word.text;
    return value;
}

// Checks `actual OP VALUE` as `expect` and `result` do; an error saying what was found when the
// check fails.
void Check(const std::string& what, const json& actual, const std::string& op, const Word& value) {
    // The operator is tested before the value is read, so a misspelt one gets its own message and
    // never counts as a failed comparison.
    static const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
    if (std::find(std::begin(kOps), std::end(kOps), op) == std::end(kOps))
        throw CommandError{"unknown comparison " + op + " (==, !=, <, <=, >, >= or ~=)"};
    const json expected = ExpectedValue(value);
    // The VALUE as written (a dump of a deeply nested one could be costly), cut short when long.
    std::string shown = value.quoted ? JsonText(json(value.text)) : value.text;
    // The byte at `cut` is the first one left out. If it lies inside a character, the loop steps
    // back to that character's first byte: a three-byte character at 118 to 120 moves the cut from
    // 120 to 118, and the character is dropped whole.
    if (shown.size() > 120) {
        size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut; // whole characters
        shown = shown.substr(0, cut) + "…";
    }
    bool pass = false;
    // == and != accept values of any kind, and different kinds are simply unequal. The other
    // operators need two numbers.
    if (op == "==") {
        pass = actual == expected;
    } else if (op == "!=") {
        pass = actual != expected;
    } else if (!actual.is_number() || !expected.is_number()) {
        throw CommandError{"cannot compare " + what + " (" + KindOf(actual) + ") with " + op + " " + shown + ": " +
                           op + " compares numbers"};
    } else {
        const double a = actual.get<double>(), e = expected.get<double>();
        // The tolerance is 0.0001 for expected values up to 1 in size and grows with them above
        // that: for an expected 2000 it is 0.2. It is measured from the expected value, not from
        // the one found.
        if (op == "~=") pass = std::fabs(a - e) <= 1e-4 * std::max(1.0, std::fabs(e));
        else if (op == "<") pass = a < e;
        else if (op == "<=") pass = a <= e;
        else if (op == ">") pass = a > e;
        else pass = a >= e;
    }
    if (!pass)
        throw CommandError{"expected " + what + " " + op + " " + shown + ", found " + JsonText(actual)};
}

} // namespace

// Finds where a bare `tap` can land without using a control, so that the tap reaches the game
// behind the interface.
eng::Vec2 ScriptDriver::FreePoint() {
    // The middle of the stage, or the first point of a coarse grid that is over no control.
    eng::World& world = game_.world();
    const eng::Input& in = world.input();
    const eng::Vec2 middle{in.screenWidth * 0.5f, in.screenHeight * 0.55f};
    if (!world.ui().IsOverControl(middle)) return middle;
    // Tries 19 rows of 9 points from the bottom up, each row from left to right. The screen's
    // edges are left out, as both counts start at 1 and stop short of the full width and height.
    for (int gy = 1; gy < 20; ++gy)
        for (int gx = 1; gx < 10; ++gx) {
            const eng::Vec2 p{in.screenWidth * static_cast<float>(gx) / 10.0f,
                              in.screenHeight * static_cast<float>(gy) / 20.0f};
            if (!world.ui().IsOverControl(p)) return p;
        }
    // With the whole grid covered the middle is returned all the same, so the tap goes to whatever
    // control is there; under a full-screen panel a bare `tap` still presses something.
    return middle;
}

// Changes the input and runs no frame: the caller must run one before it calls Release, or the
// press and the lift would fall into the same frame. The pointer and the touch list are set
// together so that code reading either sees the same finger, and assigning the list drops touches
// left from before.
void ScriptDriver::Press(eng::Vec2 at) {
    eng::Input& in = game_.world().input();
    in.pointerPosition = at;
    in.pointerDownThisFrame = true;
    in.pointerHeld = true;
    in.touches = {eng::Touch{0, at, eng::TouchPhase::Began}};
}

// Ends touch 0, the one Press began, and like Press leaves it to the caller to run the frame that
// shows it to the game.
void ScriptDriver::Release(eng::Vec2 at) {
    eng::Input& in = game_.world().input();
    in.pointerPosition = at;
    in.pointerHeld = false;
    in.pointerUpThisFrame = true;
    in.touches = {eng::Touch{0, at, eng::TouchPhase::Ended}};
}

namespace {
// Two fingers on a horizontal line through `centre`, `from` pixels apart, moving to `to` apart
// over `frames` frames, then lifting. The first finger down is the primary pointer, as on a phone.
void Pinch(GameHost& game, eng::Vec2 centre, float from, float to, int64_t frames) {
    eng::Input& in = game.world().input();
    // Puts both fingers half the spread to either side of the centre. The pointer follows finger
    // 0, the left one while the spread is positive.
    const auto place = [&](float spread, eng::TouchPhase phase) {
        const eng::Vec2 a{centre.x - spread * 0.5f, centre.y}, b{centre.x + spread * 0.5f, centre.y};
        in.SetTouch(0, a, phase);
        in.SetTouch(1, b, phase);
        in.pointerPosition = a;
    };
    // Touches left from an earlier command would count as further fingers, so the list starts
    // empty.
    in.touches.clear();
    place(from, eng::TouchPhase::Began);
    in.pointerDownThisFrame = true;
    in.pointerHeld = true;
    game.Frames(1);
    // The spread changes in equal steps: from 100 to 300 over 4 frames it is 150, 200, 250 and
    // 300. With the frame for the touch and the one for the lift, the command runs `frames` + 2
    // frames.
    for (int64_t i = 1; i <= frames; ++i) {
        place(from + (to - from) * static_cast<float>(i) / static_cast<float>(frames), eng::TouchPhase::Moved);
        game.Frames(1);
    }
    // Lifts at the spread of the last move, so the final frame adds no movement of its own.
    place(to, eng::TouchPhase::Ended);
    in.pointerHeld = false;
    in.pointerUpThisFrame = true;
    game.Frames(1);
}
} // namespace

// Builds the whole object afresh at each call. `expect`, `snapshot` and `same` all read it, so a
// key added here can be checked by scripts at once.
json ScriptDriver::State() {
    json s;
    eng::World& world = game_.world();
    s["scene"] = world.ActiveScene();
    s["time"] = world.clock().time;
    s["frame"] = world.clock().frameCount;
    GameConfig* config = GameConfig::Instance;
    // Before the config exists the object has just the scene, the time and the frame count. An
    // `expect` on any other field then answers that the state has no such field.
    if (!config) return s;
    const GameData& d = config->gameData;
    s["loaded"] = config->loadingDone;
    // Present only when there is an error, unlike most fields, which hold null or a default when
    // they have nothing to tell.
    if (!config->startupError.empty()) s["startupError"] = config->startupError;
// Expands to one assignment for each field of the player record, with the member's name as the
// key. `set` expands the same list, so a field can be read and set by the same name.
#define TALLORDER_STATE_FIELD(type, member, getter, ...) s[#member] = FieldJson(d.getter());
    TALLORDER_PLAYER_FIELDS(TALLORDER_STATE_FIELD)
#undef TALLORDER_STATE_FIELD
    GameManager* gm = GameManager::Instance;
    // Before there is a GameManager, the height comes from the saved lift through the config.
    s["height"] = Float(gm ? gm->CharScale(false, -1) : config->CharScale(d.Lift()));
    // Reads 0 until the character and its model exist.
    s["muscle"] = Float(gm && gm->charController && gm->charController->modelInfor ? gm->charController->modelInfor->Muscle() : 0.0f);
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
        // Takes the first skin that is both owned and marked as in use, so the answer is a single
        // index even if several are marked.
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
        // The main screen and the battle each have a lifting bar of their own; the one of the
        // present mode is read, and 0 stands when it does not exist.
        const bool battle = config->GetGameMode() == Helper::GameMode::Battle;
        if (battle && ui->battleLiftTool) fill = ui->battleLiftTool->progress.fillAmount;
        else if (!battle && ui->liftingTool) fill = ui->liftingTool->progress.fillAmount;
    }
    s["fillAmount"] = Float(fill);
    s["upgradeBadge"] = UpgradeState::Shown(world);
    s["bag"] = BagJson();
    s["leaderBoard"] = LeaderBoardJson();
    json panels = json::array();
    world.ForEachComponent<UIAnimation>([&panels](UIAnimation& a) {
        if (a.gameObject().activeInHierarchy()) panels.push_back(a.gameObject().Name());
    });
    s["panels"] = panels;
    json pools = json::array();
    // The position in the array is the PoolIndex value, with HatRobot as the last. Without a Pool
    // the array keeps its length and holds zeros, so positions mean the same at any time.
    for (int i = 0; i <= static_cast<int>(Helper::PoolIndex::HatRobot); ++i)
        pools.push_back(Pool::Instance ? Pool::Instance->IdleCount(static_cast<Helper::PoolIndex>(i)) : 0);
    s["pools"] = pools;
    s["popups"] = UIManager::Instance ? UIManager::Instance->PopupsInFlight() : 0;
    s["adShowing"] = MAXManager::Instance && MAXManager::Instance->AdOnScreen();
    s["offer"] = OfferStateJson();
    s["battle"] = BattleStateJson(world);
    s["offline"] = OfflineStateJson();
    s["tutorialTarget"] = TutorialTargetJson();
    s["music"] = MusicStateJson();
    s["camera"] = CameraStateJson(world);
    s["stage"] = StageStateJson(world);
    s["fps"] = FpsLabelJson(world);
    s["pacing"] = PacingStateJson(game_.Pacer());
    s["saving"] = SavingStateJson();

    // Gets the whole object and adds to it directly, so it has to run on the finished object and
    // its names must not clash with the keys above.
    AddRewardState(s);
    return s;
}

void ScriptDriver::Remember(const json& reply) {
    if (reply.value("ok", false)) {
        // A command that succeeds without a result leaves null, so `result == null` passes after
        // it.
        haveResult_ = true;
        lastResult_ = reply.contains("result") ? reply["result"] : json(nullptr);
    } else {
        // A failed command also clears the value before it; otherwise a later `result` check could
        // pass on an old answer. The reason is kept so that the check can say why there is nothing
        // to look at.
        haveResult_ = false;
        lastResult_ = nullptr;
        noResultWhy_ = "no result to check: the previous command (" + JsonText(reply.value("cmd", json(""))) +
                       ") answered an error";
    }
}

namespace {

// Replaces malformed bytes in every text of a value (keys included) by U+FFFD.
void MakeTextsUtf8(json& value) {
    // Goes through the value to any depth and changes it in place. The reply may hold bytes from
    // the script line or from game data, and the JSON library throws when it has to print a text
    // that is not UTF-8.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!eng::IsValidUtf8(text)) value = eng::ToValidUtf8(text);
    } else if (value.is_array()) {
        for (json& item : value) MakeTextsUtf8(item);
    } else if (value.is_object()) {
        bool keysValid = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            keysValid = keysValid && eng::IsValidUtf8(it.key());
            MakeTextsUtf8(it.value());
        }
        // A key cannot be changed inside an object, so the object is rebuilt, and only when a key
        // needs it. If two keys become the same text after the repair, the later one replaces the
        // earlier.
        if (!keysValid) {
            json fixed = json::object();
            for (auto it = value.begin(); it != value.end(); ++it) fixed[eng::ToValidUtf8(it.key())] = std::move(it.value());
            value = std::move(fixed);
        }
    }
}

} // namespace

json ScriptDriver::Execute(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\n\v\f\r");
    // Null means there was nothing to run. It is not a failure, and it leaves the remembered
    // result alone.
    if (first == std::string_view::npos || line[first] == '#') return nullptr;
    const Tokens tokens = Tokenize(line);
    const std::vector<Word>& words = tokens.words;
    // Handled before the token error is looked at, so a malformed command after `fails` is judged
    // as the inner command's error. The rest is passed on as raw text, because quotes matter when
    // it is split again.
    if (!words.empty() && words[0].text == "fails") return Fails(line.substr(words[0].end));
    const std::string cmd = words.empty() ? "" : words[0].text;
    json reply{{"cmd", IsResultCommand(cmd) ? "result" : cmd}};
    try {
        // Thrown inside the try, so a malformed line gets an ordinary error reply and never
        // reaches the step past the first word below.
        if (!tokens.ok()) throw CommandError{tokens.error};
        reply["result"] = Command(cmd, std::vector<Word>(words.begin() + 1, words.end()));
        reply["ok"] = true;
    } catch (const CommandError& e) {
        // A failed reply carries the command, ok and the error, and never a result beside them.
        reply.erase("result");
        reply["ok"] = false;
        reply["error"] = e.message;
    } catch (const std::exception& e) {
        // Catches what the libraries or the game throw, so that one bad command answers an error
        // and the script can go on.
        reply.erase("result");
        reply["ok"] = false;
        reply["error"] = e.what();
    }
    // Once set, the flag stays set through later successes; Fails is the one place here that puts
    // an earlier value back.
    if (!reply["ok"].get<bool>()) anyFailed_ = true;
    // A reply is JSON text, so every text in it must be UTF-8, whatever bytes the line held.
    MakeTextsUtf8(reply);
    // Leaving checks out lets several of them in a row look at the result of the same command.
    if (!IsCheck(cmd)) Remember(reply);
    return reply;
}

json ScriptDriver::Fails(std::string_view rest) {
    // Runs the rest of the line, which must answer an error (what a player cannot do).
    json reply{{"cmd", "fails"}};
    // Split here just to see which command follows; Execute splits the text again when it runs it.
    const Tokens inner = Tokenize(rest);
    const std::string innerCmd = inner.words.empty() ? "" : inner.words[0].text;
    const bool blank = inner.ok() && inner.words.empty();
    const size_t first = rest.find_first_not_of(" \t\n\v\f\r");
    if (blank || (first != std::string_view::npos && rest[first] == '#')) {
        reply["ok"] = false;
        reply["error"] = "fails takes a command";
    } else if (innerCmd == "fails") {
        // Refusing a second `fails` also keeps Execute and Fails from calling each other again and
        // again on a line that repeats the word.
        reply["ok"] = false;
        reply["error"] = "fails takes one command, not another fails";
    } else {
        // Execute raises the failure flag when the inner command fails, which is just what is
        // wanted here. The earlier value is put back so that an expected error does not count,
        // while a failure from before the line still does.
        const bool failedBefore = anyFailed_;
        const json answer = Execute(rest);
        anyFailed_ = failedBefore;
        // An inner command that succeeds makes `fails` fail, but it has run all the same and its
        // effects on the game stay.
        if (answer.is_object() && answer.value("ok", true) == false) {
            reply["ok"] = true;
            reply["result"] = answer["error"];
        } else {
            reply["ok"] = false;
            reply["error"] = "expected an error, but it succeeded";
        }
    }
    if (!reply["ok"].get<bool>()) anyFailed_ = true;
    // Around a check, fails is a check too; around any other command its result is the error text.
    if (!IsCheck(innerCmd)) Remember(reply);
    // For an inner command that is no check, the memory now holds this reply in place of the one
    // the inner Execute left. After `fails press PATH`, `result` therefore compares the error
    // text.
    return reply;
}

// Does Execute's bookkeeping for a reply that is handed in complete: the failure flag and the
// result that later checks read. The null of a blank or comment line is skipped, as it says
// nothing about a command.
void ScriptDriver::NoteReply(const json& reply) {
    if (!reply.is_object()) return;
    if (reply.value("ok", true) == false) anyFailed_ = true;
    Remember(reply);
}

// Holds references to the line being run, which end with the call. A handler must copy what it
// wants to keep.
struct ScriptDriver::Input {
    const std::string& cmd;         // the word as written (`result.0.name` for a result check)
    const std::vector<Word>& words; // the words after it
    const Args& args;               // their texts
};

const std::vector<ScriptDriver::Row>& ScriptDriver::Table() {
    using In = const Input&;
    // Built once and shared by all drivers, which is why a handler gets its driver as `d`. The
    // rows whose description ends in `true` are the very commands that ChangesGameDirectly in
    // recording.h names, so a new command of that sort belongs in both places.
    static const std::vector<Row> rows = {
        {{"frames", "N", "runs N frames (0 to 100,000,000)"}, [](ScriptDriver& d, In in) -> json {
             // The upper limit also fits an int, so the cast keeps the number.
             d.game_.Frames(static_cast<int>(ToIntIn(Arg(in.args, 0, "N"), 0, kMaxFrames)));
             return nullptr;
         }},
        {{"seconds", "S", "runs S seconds of real time in whole frames"},
         [](ScriptDriver& d, In in) -> json {
             const double seconds = ToDouble(Arg(in.args, 0, "S"));
             // The first test is written so that NaN fails it as well. The limit is the one
             // `frames` has, counted in frames: at 60 a second it is about 1,666,666 seconds.
             if (!(seconds >= 0) || seconds / d.game_.FrameTime() > static_cast<double>(kMaxFrames))
                 throw CommandError{"seconds takes 0 to " + std::to_string(kMaxFrames) + " frames' worth"};
             d.game_.Seconds(seconds);
             return nullptr;
         }},
        {{"state", "", "the state object"}, [](ScriptDriver& d, In) -> json { return d.State(); }},
        {{"log", "", "the debug-log lines written since the last log"},
         [](ScriptDriver&, In) -> json { return eng::TakeLogLines(); }},
        {{"memory", "", "the memory in use: our heap, our GPU objects, the process"},
         [](ScriptDriver&, In) -> json { return MemoryJson(); }},
        {{"events", "", "what the device was told since the last events, in order"},
         [](ScriptDriver& d, In) -> json { return d.Events(); }},
        {{"set", "FIELD VALUE", "sets a field of the player record, or gameMode", true},
         [](ScriptDriver&, In in) -> json {
             const std::string& field = Arg(in.args, 0, "FIELD");
             const std::string& value = Arg(in.args, 1, "VALUE");
             GameConfig& c = Config();
             GameData& d = c.gameData;
             // The game mode is not part of the player record and so stands apart. This `if` also
             // opens the chain that the macro below continues with one `else if` for each field.
             if (field == "gameMode") c.SetGameMode(ModeArg(value));
// The text is parsed before the setter is called, so a bad value changes nothing. The event that
// follows tells the rest of the game about the new value, as the setter alone is not relied on for
// that.
#define TALLORDER_SET_FIELD(type, member, getter, setter, init, event, ...)                                       \
    else if (field == #member) {                                                                                  \
        d.setter(FieldFromText(value, static_cast<type*>(nullptr)));                                              \
        RaisePlayerFieldEvent(PlayerFieldEvent::event);                                                           \
    }
             TALLORDER_PLAYER_FIELDS(TALLORDER_SET_FIELD)
#undef TALLORDER_SET_FIELD
             else throw CommandError{"unknown field " + field};
             return nullptr;
         }},
        {{"call", "NAME [ARGS...]", "calls a rule operation by its name in the game's code", true},
         [](ScriptDriver&, In in) -> json {
             // Read without a test, as Command has already checked the words against the row's
             // usage, which asks for at least a name.
             const std::string& name = in.args[0];
             const auto& calls = Calls();
             auto it = calls.find(name);
             if (it == calls.end()) throw CommandError{"unknown operation " + name};
             const Args operationArgs(in.args.begin() + 1, in.args.end());
             // The usage of `call` itself allows any number of words, so the operation's own usage
             // is applied here: `call CharScale true` answers that it takes isAI LIFT, not 1 word.
             CheckWordCount("call " + name, it->second.usage, operationArgs.size());
             return it->second.run(operationArgs);
         }},
        {{"format", "money|lift N DIGITS", "the short text of a gold or lift amount, or of a height"},
         [](ScriptDriver&, In in) -> json {
             const std::string& kind = in.args[0];
             if (kind != "money" && kind != "lift") throw CommandError{"format takes money or lift"};
             // The number texts keep 0 to 6 decimals; any other count is an invalid argument.
             const int64_t digits = ToInt(in.args[2]);
             if (digits < 0 || digits > 6) throw CommandError{"DIGITS must be 0 to 6, not " + in.args[2]};
             // Gold is counted in whole numbers and lifts are not, so `format money 1.5 2` is an
             // error while `format lift 1.5 2` is accepted.
             if (kind == "money")
                 return ConvertMoney::ConvertLongNumToMoneyText(ToInt(in.args[1]), static_cast<int32_t>(digits));
             return ConvertMoney::ConvertLiftToText(ToFloat(in.args[1]), static_cast<int32_t>(digits));
         }},
        {{"expect", "FIELD OP VALUE", "checks a field of the state object"},
         [](ScriptDriver& d, In in) -> json {
             const std::string& field = in.args[0];
             const json state = d.State();
             if (!state.contains(field)) throw CommandError{"state has no field " + field};
             // Passes the Word and not its text, because ExpectedValue needs to know whether it
             // was quoted.
             Check(field, state[field], in.args[1], in.words[2]);
             return state[field];
         }},
        {{"result", "OP VALUE", "checks the previous result; result.PATH a part of it"},
         [](ScriptDriver& d, In in) -> json {
             // Says why there is no result: the stored reason names the command that failed.
             if (!d.haveResult_) throw CommandError{d.noResultWhy_};
             const json actual = Walk(d.lastResult_, in.cmd);
             Check(in.cmd, actual, in.args[0], in.words[1]);
             return actual;
         }},
        {{"tap", "[X Y]", "a tap at X Y, on the control PATH, or where no control is"},
         [](ScriptDriver& d, In in) -> json {
             // The number of words chooses the form: one is a control's path, two are a point,
             // none asks FreePoint.
             if (in.args.size() == 1) return d.TapControl(in.args[0]);
             const eng::Vec2 at =
                 in.args.size() == 2 ? eng::Vec2{ToFloat(in.args[0]), ToFloat(in.args[1])} : d.FreePoint();
             d.Press(at);
             // The frame between the press and the release lets the game see the finger down
             // before it lifts; the frame after the release lets it see the tap end.
             d.game_.Frames(1);
             d.Release(at);
             d.game_.Frames(1);
             return json{{"x", at.x}, {"y", at.y}};
         },
         "X Y, PATH or nothing"},
        {{"swipe", "X1 Y1 X2 Y2 FRAMES", "touch 0 goes down, moves over FRAMES frames and lifts"},
         [](ScriptDriver& d, In in) -> json {
             const Args& args = in.args;
             const eng::Vec2 from{ToFloat(Arg(args, 0, "X1")), ToFloat(Arg(args, 1, "Y1"))};
             const eng::Vec2 to{ToFloat(Arg(args, 2, "X2")), ToFloat(Arg(args, 3, "Y2"))};
             // At least one frame, since the steps below divide by this number.
             const int64_t frames = ToIntIn(Arg(args, 4, "FRAMES"), 1, kMaxFrames);
             d.Press(from);
             d.game_.Frames(1);
             eng::Input& input = d.game_.world().input();
             // A swipe from x = 0 to x = 100 in 4 frames passes 25, 50, 75 and 100, so the finger
             // has arrived before it lifts. The command runs FRAMES + 2 frames in all.
             for (int64_t i = 1; i <= frames; ++i) {
                 const float t = static_cast<float>(i) / static_cast<float>(frames);
                 const eng::Vec2 p = from + (to - from) * t;
                 input.pointerPosition = p;
                 input.touches = {eng::Touch{0, p, eng::TouchPhase::Moved}};
                 d.game_.Frames(1);
             }
             d.Release(to);
             d.game_.Frames(1);
             return nullptr;
         }},
        {{"pinch", "X Y SPREAD1 SPREAD2 FRAMES", "two fingers move from SPREAD1 to SPREAD2 apart and lift"},
         [](ScriptDriver& d, In in) -> json {
             const Args& args = in.args;
             const eng::Vec2 centre{ToFloat(Arg(args, 0, "X")), ToFloat(Arg(args, 1, "Y"))};
             const float from = ToFloat(Arg(args, 2, "SPREAD1")), to = ToFloat(Arg(args, 3, "SPREAD2"));
             Pinch(d.game_, centre, from, to, ToIntIn(Arg(args, 4, "FRAMES"), 1, kMaxFrames));
             return nullptr;
         }},
        {{"press", "PATH", "clicks the button at PATH directly, if a player could", true},
         [](ScriptDriver& d, In in) -> json {
             // Calls the button without a touch: no frame runs, and a control drawn over the
             // button does not stop it. `tap` with a path is the stricter test of what a finger
             // would do.
             PlayersControl<eng::Button>(d.game_.world(), Arg(in.args, 0, "PATH"), "a button").Click();
             return nullptr;
         }},
        {{"type", "PATH TEXT", "types TEXT into the input field at PATH and ends the edit", true},
         [](ScriptDriver& d, In in) -> json {
             const std::string& path = Arg(in.args, 0, "PATH");
             const std::string& text = Arg(in.args, 1, "TEXT");
             auto& field = PlayersControl<eng::InputField>(d.game_.world(), path, "an input field");
             // Emptied first, so TEXT replaces what the field held instead of being added to it.
             field.SetText("");
             field.Type(text);
             field.EndEdit();
             // Answers with what the field holds after the edit, which shows the script if the
             // field kept something other than TEXT.
             return field.text();
         }},
        {{"ui", "", "every drawn control, in drawing order"},
         [](ScriptDriver& d, In) -> json { return d.Ui(); }},
        {{"pause", "", "the application pause notice (leaving the app)", true}, [](ScriptDriver& d, In) -> json {
             d.game_.world().ApplicationPause(true);
             return nullptr;
         }},
        {{"resume", "", "the resume notice (coming back)", true}, [](ScriptDriver& d, In) -> json {
             d.game_.world().ApplicationPause(false);
             return nullptr;
         }},
        {{"restart", "", "boots a new game world on the same data folder, as a relaunch", true},
         [](ScriptDriver& d, In) -> json {
             d.game_.Restart();
             // The position belonged to the timeline before the relaunch; from 0, the next
             // `events` starts with the oldest event still kept.
             d.eventsSeen_ = 0;
             return nullptr;
         }},
        {{"network", "on|off", "the device's network reachability", true}, [](ScriptDriver& d, In in) -> json {
             const std::string& v = Arg(in.args, 0, "on|off");
             if (v != "on" && v != "off") throw CommandError{"network takes on or off"};
             d.game_.SetNetworkReachable(v == "on");
             return nullptr;
         }},
        {{"clock", "TIME|SECONDS", "sets the local date and time, or moves it +S or -S seconds"},
         [](ScriptDriver& d, In in) -> json {
             SetClock(d.game_.localClock(), Arg(in.args, 0, "TIME|SECONDS"));
             return nullptr;
         }},
        {{"export", "", "the whole save set as one text code"}, [](ScriptDriver&, In) -> json {
             const savecode::Exported exported = savecode::Export(*eng::CurrentServices().storage);
             if (!exported.code) throw CommandError{"nothing to export: " + exported.error};
             return *exported.code;
         }},
        {{"import", "TEXT", "replaces the progress by a code's and relaunches on it"},
         [](ScriptDriver& d, In in) -> json {
             // Checked whole first; a refused code changes nothing. A good one replaces the progress
             // and the game relaunches on it, as the settings panel's YES does.
             savecode::Decoded decoded = savecode::Decode(Arg(in.args, 0, "TEXT"));
             if (!decoded.set) throw CommandError{"the code is refused: " + decoded.error};
             // Filled before the restart, while the decoded code is at hand, and returned only
             // when the import has worked.
             json result{{"name", decoded.summary.name}, {"height", decoded.summary.height},
                         {"gold", decoded.summary.gold}};
             // The set has to be staged before the restart, because the relaunched game is what
             // takes it up. For the same reason LastImportFailure is asked after the restart and
             // not before.
             savecode::Stage(std::move(*decoded.set));
             d.game_.Restart();
             d.eventsSeen_ = 0;
             if (!savecode::LastImportFailure().empty())
                 throw CommandError{"the progress could not be written: " + savecode::LastImportFailure()};
             return result;
         }},
        {{"ads", "ready|none|fail|reward|close", "sets the simulated SDK's loads, or ends the advertisement shown",
          true},
         [](ScriptDriver& d, In in) -> json {
             AdsCommand(d.game_.SimulatedAds(), Arg(in.args, 0, "ready|none|fail|reward|close"));
             return nullptr;
         }},
        {{"fails", "COMMAND...", "runs the command, which must answer an error"}},
        {{"snapshot", "", "remembers the state object"}, [](ScriptDriver& d, In) -> json {
             d.snapshot_ = d.State();
             return nullptr;
         }},
        {{"same", "FIELD...", "checks that each field is as it was at the snapshot"},
         [](ScriptDriver& d, In in) -> json {
             // The snapshot is null until `snapshot` has run. A later one replaces it, and
             // `restart` does not clear it, so a state can be compared across a relaunch.
             if (d.snapshot_.is_null()) throw CommandError{"no snapshot taken"};
             const json now = d.State();
             // All the names are tested before any value is compared, so a misspelt field is
             // reported even when another field has changed. A name known to either of the two
             // states is accepted.
             for (const std::string& field : in.args)
                 if (!now.contains(field) && !d.snapshot_.contains(field))
                     throw CommandError{"state has no field " + field};
             for (const std::string& field : in.args) {
                 // A field missing on one side counts as null, which matters for those that come
                 // and go, such as startupError.
                 const json before = d.snapshot_.contains(field) ? d.snapshot_[field] : json(nullptr);
                 const json after = now.contains(field) ? now[field] : json(nullptr);
                 if (before != after)
                     throw CommandError{field + " was " + JsonText(before) + " at the snapshot, now " +
                                        JsonText(after)};
             }
             return nullptr;
         }},
        {{"quit", "", "ends the run as closing the app does"}, [](ScriptDriver& d, In) -> json {
             // Just sets a flag: the command still answers ok, and the code that feeds the lines
             // has to look at the flag and stop.
             d.quit_ = true;
             return nullptr;
         }},
    };
    return rows;
}

// Lists the commands from the table that runs them, in its order, so the help cannot name one that
// has no row.
std::vector<CommandInfo> ScriptDriver::Commands() {
    std::vector<CommandInfo> out;
    for (const Row& row : Table()) out.push_back(row.info);
    return out;
}

std::vector<OperationInfo> ScriptDriver::Operations() {
    std::vector<OperationInfo> out;
    for (const auto& [name, operation] : Calls()) out.push_back({name, operation.usage});
    return out;
}

json ScriptDriver::Command(const std::string& cmd, const std::vector<Word>& words) {
    // `result.0.name` has to find the row "result"; the full word goes on to the handler in Input,
    // where Walk reads the path from it.
    const std::string name = IsResultCommand(cmd) ? "result" : cmd;
    const auto& rows = Table();
    // A row without a function is passed over. That is the case for `fails`, which is in the table
    // for its description and is run by Execute.
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const Row& r) { return r.run && name == r.info.word; });
    if (row == rows.end()) throw CommandError{cmd.empty() ? "a command name is missing" : "unknown command"};
    Args args;
    for (const Word& w : words) args.push_back(w.text);
    // Checked once here for every command, which is what lets handlers use their required words by
    // index.
    CheckWordCount(name, row->info.usage, args.size(), row->takes);
    return row->run(*this, Input{cmd, words, args});
}

json ScriptDriver::Events() {
    const eng::EventTimeline& timeline = game_.Events();
    json out = json::array();
    // Brings the position back when the timeline ends before it, so that events to come are not
    // missed.
    if (eventsSeen_ > timeline.End()) eventsSeen_ = timeline.End();
    // With 10 events seen and 25 as the oldest still kept, the reply opens with a "dropped" entry
    // that counts 15, then goes on from event 25. A gap is thus visible to the script.
    if (eventsSeen_ < timeline.Begin()) {
        // More happened since the last look than the timeline keeps.
        out.push_back({{"sink", "record"}, {"name", "dropped"}, {"params", {{"count", timeline.Begin() - eventsSeen_}}}});
        eventsSeen_ = timeline.Begin();
    }
    // Moves the driver's own position, so each event is reported once and the next `events` goes
    // on after it.
    for (; eventsSeen_ < timeline.End(); ++eventsSeen_) {
        const eng::RecordedEvent& e = timeline.At(eventsSeen_);
        json params = json::object();
        for (const eng::AnalyticsParam& p : e.params) {
            // A parameter is a text or a number; anything that is not a text is read as a double.
            if (const auto* text = std::get_if<std::string>(&p.value)) params[p.name] = *text;
            else params[p.name] = std::get<double>(p.value);
        }
        out.push_back({{"sink", e.sink}, {"name", e.name}, {"params", params}});
    }
    return out;
}

namespace {
// A control's rectangle in screen pixels (origin bottom-left, y up, as `tap` takes points).
json ScreenRect(const eng::UiSystem& ui, const eng::Rect& canvasRect) {
    // Both corners are converted and the size is taken from their difference, so the width and
    // height are in screen pixels too and a script can work out a point for `tap` from them.
    const eng::Vec2 a = ui.CanvasToScreen(canvasRect.min), b = ui.CanvasToScreen(canvasRect.max);
    return {{"x", Float(a.x)}, {"y", Float(a.y)}, {"width", Float(b.x - a.x)}, {"height", Float(b.y - a.y)}};
}
} // namespace

json ScriptDriver::Ui() {
    const eng::UiSystem& ui = game_.world().ui();
    json out = json::array();
    for (const eng::ControlInfo& c : ui.VisibleControls()) {
        json item{{"path", c.path}, {"kind", eng::ControlKindName(c.kind)}, {"text", c.text},
                  {"interactable", c.interactable}, {"rect", ScreenRect(ui, c.canvasRect)}};
        // Left out when there is none, so a reader has to expect the key to be missing.
        if (!c.sprite.empty()) item["sprite"] = c.sprite;
        out.push_back(std::move(item));
    }
    return out;
}

json ScriptDriver::TapControl(const std::string& path) {
    // A finger on the middle of the control: whatever is drawn on top there takes the press.
    eng::World& world = game_.world();
    const eng::UiSystem& ui = world.ui();
    // Kept in a local of its own, since `found` points into it until the end of the function.
    const std::vector<eng::ControlInfo> controls = ui.VisibleControls();
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const eng::ControlInfo& c) { return c.path == path; });
    // Two different errors: an object that exists but is not drawn, and a path that leads to
    // nothing, which is likely a misspelling.
    if (found == controls.end())
        throw CommandError{world.Find(path) ? path + " is not a drawn control (hidden, or nothing drawn on it)"
                                            : "no object " + path};
    const eng::Vec2 at = ui.CanvasToScreen(found->canvasRect.Center());
    const eng::Input& in = world.input();
    // A point on the very edge counts as on the screen. The test is written in the negative so
    // that a position that is not a number is refused as well.
    if (!(at.x >= 0 && at.x <= in.screenWidth && at.y >= 0 && at.y <= in.screenHeight))
        throw CommandError{"the middle of " + path + " is off the screen"};
    // Looked up before the touch, because the frames below may close or remove what was on top.
    // Its path is copied as text at once, so nothing points at the object when they run.
    const eng::GameObject* top = ui.TopmostAt(at);
    const json topPath = top ? json(top->Path()) : json(nullptr);
    Press(at);
    game_.Frames(1);
    Release(at);
    game_.Frames(1);
    // `top` lets the script see what took the press: when it is not the path asked for or
    // something inside it, another control was in the way.
    return {{"x", Float(at.x)}, {"y", Float(at.y)}, {"top", topPath}};
}

} // namespace host
