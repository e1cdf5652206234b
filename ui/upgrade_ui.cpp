/*
 * Fills the rows of the upgrade panel, turns their buttons into purchases and keeps the badge that
 * counts affordable upgrades. OnStart gives each row its texts and its two actions; later Display
 * rebuilds a single row when its level changes. A tap runs through Upgrade, which leaves the
 * purchase to GameManager and celebrates only if the level rose. Rows keep no price or gold of
 * their own: they ask GameConfig each time, and repaint their button on gold changes while
 * enabled. The badge, UpgradeState, only notes that something changed and counts once in
 * LateUpdate. Rows, sprites and actions are all indexed by IndexUpgradeItem, so their orders must
 * agree.
 */
#include "ui/upgrade_ui.h"

#include "ui/ui_animation.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/audio_manager.h"
#include "services/effect.h"
#include "ui/feedback.h"
#include "ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

using Helper::IndexUpgradeItem;

constexpr const char* kMaxPrice = "MAX";
constexpr const char* kTopLevel = "TOP LEVEL";

// Where an upgrade stands: its level and the number of rows of its table.
struct Standing {
    int32_t level = 0;
    size_t rows = 0;
    // Tells an index outside the three upgrades (false) from an upgrade whose table is empty
    // (true, with 0 rows).
    bool known = false;
};

// The level doubles as the row number in the upgrade's table, counted from 0.
Standing StandingOf(const GameConfig& c, IndexUpgradeItem index) {
    const GameData& d = c.gameData;
    switch (index) {
    case IndexUpgradeItem::TimeLift: return {d.LevelLift(), c.gameTools.TimeLifts.size(), true};
    case IndexUpgradeItem::Earning: return {d.LevelEarning(), c.gameTools.Earnings.size(), true};
    case IndexUpgradeItem::OfflineIncome: return {d.LevelOfflineIncome(), c.gameTools.OfflineIncomes.size(), true};
    }
    return {};
}

// With 5 rows the top is level 4. The row count is made signed before 1 is taken off: an empty
// table gives -1 and counts as top, where an unsigned 0 would wrap to a huge number.
bool AtTop(const Standing& s) { return s.known && s.level >= static_cast<int32_t>(s.rows) - 1; }

// A real value as the phone writes it in general format: up to 7 significant digits, no trailing
// zeros ("1.9", "41.14", "70").
std::string GeneralText(float v) {
    if (v == 0.0f) return "0"; // also for -0
    // Infinity and not-a-number have no digits to format, so ConvertMoney words them.
    if (!std::isfinite(v)) return ConvertMoney::FloatText(v);
    // Seven digits hide the rounding of a float: 41.14 is held as about 41.139999 and still prints
    // as 41.14. From ten million on the exponent form appears, so 12345678 becomes 1.234568E+07
    // after the loop below.
    std::string text = fmt::format("{:.7g}", v);
    for (char& ch : text)
        if (ch == 'e') ch = 'E';
    return text;
}

// A price held as a float, cut to a whole number of gold.
int64_t WholePrice(float price) {
    // Tested first, because not-a-number fails both range checks below and would reach the cast.
    if (std::isnan(price)) return 0;
    // Casting a float outside the integer's range is undefined, so prices beyond this limit are
    // pinned to the largest or smallest value.
    constexpr float kLimit = 9.2e18f; // inside the range of a 64-bit integer
    if (price >= kLimit) return std::numeric_limits<int64_t>::max();
    if (price <= -kLimit) return std::numeric_limits<int64_t>::min();
    // The cast drops the fraction: 150.9 becomes 150.
    return static_cast<int64_t>(price);
}

std::string PriceText(int64_t price) { return ConvertMoney::ConvertLongNumToMoneyText(price, 2); }

// What the level above the current one gives, on the row's small line.
std::string NextValueText(const GameConfig& c, IndexUpgradeItem index) {
    const Standing s = StandingOf(c, index);
    // Must come before the top-level test, since an empty table also counts as top and would be
    // labelled so.
    if (!s.known || s.rows == 0) return "";
    if (AtTop(s)) return kTopLevel;
    // Below the top, level + 1 is a valid row: level 2 of 5 rows reads row 3. A negative level is
    // raised to row 0.
    const size_t next = static_cast<size_t>(std::max(s.level + 1, 0));
    switch (index) {
    case IndexUpgradeItem::TimeLift: return "NEXT: " + GeneralText(c.gameTools.TimeLifts[next].speed) + " s";
    case IndexUpgradeItem::Earning: return "NEXT: x" + GeneralText(c.gameTools.Earnings[next].value);
    case IndexUpgradeItem::OfflineIncome: return "NEXT: " + GeneralText(c.gameTools.OfflineIncomes[next].percent) + "%";
    }
    return "";
}

// Works on the half-open range from..to and gives an empty string when it holds only white space.
// The casts to unsigned char matter because isspace is undefined for negative values.
std::string Trimmed(const std::string& s, size_t from, size_t to) {
    while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
    return s.substr(from, to - from);
}

IndexUpgradeItem IndexAt(size_t i) { return static_cast<IndexUpgradeItem>(static_cast<int32_t>(i)); }

} // namespace

// Puts the non-blank lines, trimmed, into title, value and unit in that order. The text "Earning
// \n \n1.9\n X PER CLICK" gives "Earning", "1.9" and "X PER CLICK"; the blank line in between is
// dropped.
UpgradeLines SplitUpgradeDescription(const std::string& description) {
    UpgradeLines lines;
    std::string* parts[] = {&lines.title, &lines.value, &lines.unit};
    size_t filled = 0;
    size_t start = 0;
    // The end position itself is allowed, which covers an empty text; the last line then sets
    // start to size + 1 and ends the loop.
    while (start <= description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        std::string line = Trimmed(description, start, end);
        if (!line.empty()) {
            // A fourth line and those after it are joined to the unit with spaces, so no text is
            // lost.
            if (filled < 3) *parts[filled++] = std::move(line);
            else lines.unit += " " + line;
        }
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------- a row

bool UpgradeItem::IsInteractable() const {
    return GameConfig::Instance && GameConfig::Instance->EnoughGoldUpgrade(index);
}

bool UpgradeItem::IsMaxLevel() const { return GameConfig::Instance && AtTop(StandingOf(*GameConfig::Instance, index)); }

void UpgradeItem::SetUp(const Helper::UpgradeItemInfor& _itemInfor, std::function<void()> _buttonAction,
                        std::function<void()> _adsAction, Helper::IndexUpgradeItem _index) {
    // Set before anything is drawn: the next-value line, the top-level test and the gold test
    // below all read it.
    index = _index;
    ShowTexts(_itemInfor);
    if (btnBuy) {
        // The row can be set up more than once; without removing the old listener, one tap would
        // run the purchase twice.
        if (buyListener_) btnBuy->onClick.RemoveListener(buyListener_);
        buyListener_ = btnBuy->onClick.AddListener(std::move(_buttonAction));
        // Fetched before DisplayButtonBuy, which paints this image.
        btnBuyImage = btnBuy->gameObject().GetComponent<eng::Image>();
    }
    DisplayButtonBuy(IsInteractable());
    if (btnAds) {
        if (adsListener_) btnAds->onClick.RemoveListener(adsListener_);
        adsListener_ = btnAds->onClick.AddListener(std::move(_adsAction));
    }
}

// The index argument is ignored: the row keeps the one SetUp gave it.
void UpgradeItem::UpdateLevel(const Helper::UpgradeItemInfor& _itemInfor, Helper::IndexUpgradeItem) {
    ShowTexts(_itemInfor);
    DisplayButtonBuy(IsInteractable());
}

void UpgradeItem::ShowTexts(const Helper::UpgradeItemInfor& _itemInfor) {
    if (txtDescriptions) txtDescriptions->text = _itemInfor.descriptions;
    // A row may have one label for the whole description, separate labels for its parts, or both;
    // each is filled if the scene set it.
    if (txtTitle && txtValue) {
        UpgradeLines lines = SplitUpgradeDescription(_itemInfor.descriptions);
        txtTitle->text = std::move(lines.title);
        txtValue->text = std::move(lines.value);
        if (txtUnit) {
            txtUnit->text = std::move(lines.unit);
            // Offline income has no unit line, its percent sign being part of the value, so the
            // label is hidden there.
            txtUnit->gameObject().SetActive(!txtUnit->text.empty());
        }
    }
    if (txtPriceNextLevel) txtPriceNextLevel->text = _itemInfor.price;
    if (imgIcon) imgIcon->sprite = _itemInfor.icon;
    if (txtNextValue && GameConfig::Instance) txtNextValue->text = NextValueText(*GameConfig::Instance, index);
    // At the top level an advertisement would grant nothing: it is not offered.
    if (btnAds) btnAds->gameObject().SetActive(!IsMaxLevel());
}

void UpgradeItem::DisplayButtonBuy(bool interactable) {
    if (!btnBuy) return;
    btnBuy->interactable = interactable;
    // The look for the top level wins over both others; below the top, entry 0 is for enough gold
    // and entry 1 for too little.
    const UpgradeButtonLook& look = IsMaxLevel() ? maxedLook : iconsButtonBuy[interactable ? 0 : 1];
    if (btnBuyImage) {
        btnBuyImage->sprite = look.sprite;
        btnBuyImage->color = look.color;
    }
    if (btnBuyMark) btnBuyMark->sprite = look.mark;
}

// Gold changes only what can be bought, so the texts are left alone.
void UpgradeItem::OnChangeGold() { DisplayButtonBuy(IsInteractable()); }

// A hidden row hears no gold changes; the panel's OnEnable redraws the rows when it is shown
// again.
void UpgradeItem::OnEnable() { GameEvents::OnGoldChange.Add(this, &UpgradeItem::OnChangeGold); }

void UpgradeItem::OnDisable() { GameEvents::OnGoldChange.Remove(this, &UpgradeItem::OnChangeGold); }

// ---------------------------------------------------------------- the panel

void UpgradeUI::OnStart() {
    // Open takes a null here as the sign that the set-up has not run.
    gameConfig = GameConfig::Instance;
    // These actions hold a bare pointer to the panel, so it must outlive the buttons they are
    // given to.
    buttonActions = {[this] { UpgradeSpeed(); }, [this] { UpgradeEarning(); }, [this] { UpgradeOfflineIncome(); }};
    adsActions = {[this] { AdsToUpgradeSpeed(); }, [this] { AdsToUpgradeEarning(); },
                  [this] { AdsToUpgradeOfflineIncome(); }};
    // All the texts are built before the loop below hands them to the rows.
    for (size_t i = 0; i < itemInfors.size(); ++i) itemInfors[i] = ItemInfor(IndexAt(i));
    for (size_t i = 0; i < upgradeItems.size() && i < static_cast<size_t>(maxItem); ++i)
        if (upgradeItems[i]) upgradeItems[i]->SetUp(itemInfors[i], buttonActions[i], adsActions[i], IndexAt(i));
    // The rows can now answer TotalUpgrade, so the badge is asked to count again.
    GameEvents::OnCheckGoldStateMethod();
}

int32_t UpgradeUI::TotalUpgrade() const {
    int32_t n = 0;
    for (const UpgradeItem* item : upgradeItems)
        if (item && item->IsInteractable()) ++n;
    return n;
}

Helper::UpgradeItemInfor UpgradeUI::ItemInfor(Helper::IndexUpgradeItem _index) const {
    // OnEnable can draw the rows before OnStart has stored the config, hence the fallback.
    const GameConfig* c = gameConfig ? gameConfig : GameConfig::Instance;
    const size_t at = static_cast<size_t>(_index);
    // A negative index turns into a huge unsigned number here and is refused by the same check.
    if (at >= sprites.size()) return {};
    if (!c) return {sprites[at], "", ""};
    const bool top = AtTop(StandingOf(*c, _index));
    switch (_index) {
    case IndexUpgradeItem::TimeLift:
        // The line breaks are what SplitUpgradeDescription cuts at; changing them moves the parts
        // to other labels.
        return {sprites[at], "Lift Speed \n \n" + GeneralText(c->TimeLiftNoTap()) + "\n SECOND",
                top ? kMaxPrice : PriceText(c->TimeLiftPrice())};
    case IndexUpgradeItem::Earning:
        // This price and the offline one are floats and lose their fraction first; the lift price
        // goes to PriceText directly.
        return {sprites[at], "Earning \n \n" + GeneralText(c->Earning()) + "\n X PER CLICK",
                top ? kMaxPrice : PriceText(WholePrice(c->EarningPrice()))};
    case IndexUpgradeItem::OfflineIncome:
        return {sprites[at], "Offline Income \n \n %" + GeneralText(c->OfflineIncome()),
                top ? kMaxPrice : PriceText(WholePrice(c->OfflineIncomePrice()))};
    }
    return {};
}

void UpgradeUI::Display(Helper::IndexUpgradeItem _index) {
    const size_t at = static_cast<size_t>(_index);
    if (at >= itemInfors.size()) return;
    // Stored even when the row is missing, so a later look at itemInfors finds the current texts.
    itemInfors[at] = ItemInfor(_index);
    if (at < upgradeItems.size() && upgradeItems[at]) upgradeItems[at]->UpdateLevel(itemInfors[at], _index);
}

void UpgradeUI::DisPlayUpdradeSpeed() { Display(IndexUpgradeItem::TimeLift); }
void UpgradeUI::DisPlayUpdradeEarning() { Display(IndexUpgradeItem::Earning); }
void UpgradeUI::DisplayOfflineIncome() { Display(IndexUpgradeItem::OfflineIncome); }

void UpgradeUI::Open() {
    // Opened before the game start set the rows up (a screen that skipped it): set them up now.
    if (!gameConfig) {
        eng::LogLine("upgrade panel opened before its set-up; setting it up now");
        OnStart();
    }
    // Opened again while it shrinks away: still shown, so no enable refreshes the rows; do it here.
    if (gameObject().activeSelf() && !upgradeItems.empty()) {
        DisPlayUpdradeSpeed();
        DisPlayUpdradeEarning();
        DisplayOfflineIncome();
    }
    // UIAnimation::Open activates the object itself before the pop-in, so a hidden panel gets its
    // refresh from OnEnable.
    if (UIAnimation* anim = gameObject().GetComponent<UIAnimation>())
        anim->Open();
    else
        gameObject().SetActive(true);
}

void UpgradeUI::Exit() { UIAnimation::Close(gameObject()); }

template <class Buy> void UpgradeUI::Upgrade(IndexUpgradeItem _index, Buy buy) {
    const GameConfig* c = GameConfig::Instance;
    if (!GameManager::Instance || !c) return;
    // Read before the purchase because buy reports nothing back: going from 3 to 4 celebrates,
    // while a refused purchase leaves 3 and stays silent.
    const int32_t before = StandingOf(*c, _index).level;
    buy(*GameManager::Instance);
    if (StandingOf(*c, _index).level > before) Celebrate(_index);
}

void UpgradeUI::Celebrate(IndexUpgradeItem _index) {
    // The sound plays even when the row is out of sight; the burst further down needs a visible
    // row.
    if (AudioManager::Instance) AudioManager::Instance->Play("Upgrade");
    const size_t at = static_cast<size_t>(_index);
    const UpgradeItem* row = at < upgradeItems.size() ? upgradeItems[at] : nullptr;
    // An advertisement's reward may arrive when the panel is no longer shown, and then there is no
    // spot for the burst.
    if (!row || !row->gameObject().activeInHierarchy()) return;
    // The centre is worked out only where there is a presentation to draw it; the control is told
    // of the burst either way.
    if (world().presentation) {
        const eng::Vec2 centre = world().ui().CanvasRect(row->gameObject()).Center();
        if (FxCamera* anchor = FxCamera::Of(world())) anchor->Throw(Helper::PoolIndex::buyNewItemEffect, kRowBurstScale, &centre);
    }
    fx::TellControl(fx::kBurst, row->gameObject().Path());
}

void UpgradeUI::UpgradeSpeed() {
    SendEvents::CustomEvent("button_update_liftspeed");
    // No redraw is needed here: the enabled panel hears OnChangeTimeLift and rebuilds the row.
    Upgrade(IndexUpgradeItem::TimeLift, [](GameManager& gm) { gm.UpgradeItem(IndexUpgradeItem::TimeLift); });
}

void UpgradeUI::UpgradeEarning() {
    SendEvents::CustomEvent("button_update_earning");
    Upgrade(IndexUpgradeItem::Earning, [](GameManager& gm) { gm.UpgradeItem(IndexUpgradeItem::Earning); });
}

void UpgradeUI::UpgradeOfflineIncome() {
    SendEvents::CustomEvent("button_update_offline");
    Upgrade(IndexUpgradeItem::OfflineIncome, [](GameManager& gm) { gm.UpgradeItem(IndexUpgradeItem::OfflineIncome); });
    DisplayOfflineIncome(); // no event tells of this level
}

void UpgradeUI::AdsToUpgradeSpeed() {
    SendEvents::CustomEvent("button_update_liftspeed_ads");
    // The tap itself grants nothing; the upgrade is in the callback, which uses this panel and so
    // needs it to be alive still.
    if (MAXManager::Instance) MAXManager::Instance->ShowRewardAds([this] { RewardUpgradeSpeed(); }, "UpgradeSpeed");
}

void UpgradeUI::AdsToUpgradeEarning() {
    SendEvents::CustomEvent("button_update_earning_ads");
    if (MAXManager::Instance)
        MAXManager::Instance->ShowRewardAds([this] { RewardUpgradeEarning(); }, "UpgradeEarning");
}

void UpgradeUI::AdsToUpgradeOfflineIncome() {
    SendEvents::CustomEvent("button_update_offline_ads");
    if (MAXManager::Instance)
        MAXManager::Instance->ShowRewardAds([this] { RewardUpgradeOfflineIncome(); }, "UpgradeOfflineIncome");
}

void UpgradeUI::RewardUpgradeSpeed() {
    // Goes through Upgrade like a bought level, so a reward that raises the level is celebrated
    // the same way.
    Upgrade(IndexUpgradeItem::TimeLift, [](GameManager& gm) { gm.AdsToUpgradeItem(IndexUpgradeItem::TimeLift); });
}

void UpgradeUI::RewardUpgradeEarning() {
    Upgrade(IndexUpgradeItem::Earning, [](GameManager& gm) { gm.AdsToUpgradeItem(IndexUpgradeItem::Earning); });
}

void UpgradeUI::RewardUpgradeOfflineIncome() {
    Upgrade(IndexUpgradeItem::OfflineIncome,
            [](GameManager& gm) { gm.AdsToUpgradeItem(IndexUpgradeItem::OfflineIncome); });
    DisplayOfflineIncome();
}

void UpgradeUI::OnEnable() {
    // Level changes were not heard while the panel was hidden, so the rows are brought up to date
    // before listening again.
    if (!upgradeItems.empty()) {
        DisPlayUpdradeSpeed();
        DisPlayUpdradeEarning();
        DisplayOfflineIncome();
    }
    GameEvents::OnChangeTimeLift.Add(this, &UpgradeUI::DisPlayUpdradeSpeed);
    GameEvents::OnChangeEarning.Add(this, &UpgradeUI::DisPlayUpdradeEarning);
}

void UpgradeUI::OnDisable() {
    GameEvents::OnChangeTimeLift.Remove(this, &UpgradeUI::DisPlayUpdradeSpeed);
    GameEvents::OnChangeEarning.Remove(this, &UpgradeUI::DisPlayUpdradeEarning);
}

// ---------------------------------------------------------------- the badge

int32_t UpgradeState::Shown(const eng::World& world) {
    const UpgradeState* badge = world.FindComponent<UpgradeState>(true);
    // A world without a badge reports 0, the same as one with nothing to buy.
    return badge ? badge->shown : 0;
}

// One count after the frame's updates answers every change of it; a flag rather than a timed task,
// because a task's frame is allocated and a sale must not allocate.
void UpgradeState::OnCheckGoldState() { pending_ = true; }

void UpgradeState::LateUpdate() {
    if (!pending_) return;
    // Cleared before the count, so a change announced during it is kept for the next frame.
    pending_ = false;
    const int32_t n = UIManager::Instance ? UIManager::Instance->TotalUpgrade() : 0;
    shown = n > 0 ? n : 0;
    if (notif) notif->SetActive(n > 0);
    // The text is written only for a positive count; at 0 the mark is hidden and its old number
    // cannot be seen.
    if (n > 0 && txtNotif) txtNotif->text = std::to_string(n);
}

void UpgradeState::OnEnable() {
    pending_ = false; // hiding stopped any count under way
    GameEvents::OnCheckGoldState.Add(this, &UpgradeState::OnCheckGoldState);
    // A level can change without the gold (an advertisement, the five-level boosts and their end).
    GameEvents::OnChangeTimeLift.Add(this, &UpgradeState::OnCheckGoldState);
    GameEvents::OnChangeEarning.Add(this, &UpgradeState::OnCheckGoldState);
    OnCheckGoldState(); // the screen comes back: count what the record holds now
}

void UpgradeState::OnDisable() {
    GameEvents::OnCheckGoldState.Remove(this, &UpgradeState::OnCheckGoldState);
    GameEvents::OnChangeTimeLift.Remove(this, &UpgradeState::OnCheckGoldState);
    GameEvents::OnChangeEarning.Remove(this, &UpgradeState::OnCheckGoldState);
}
