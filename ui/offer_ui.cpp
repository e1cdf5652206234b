/*
 * Decides when the two offer cards open, fills them and carries out what their buttons do. A
 * purchase enters through OnBuyNewItem, waits as an entry in pending_, and reaches ShowActionOffer
 * or ShowItemOffer through Fire; random action offers come from the timer in OnUpdate instead.
 * Both routes hold back while PanelOpen is true, and opening one card closes the other. A
 * first-time card also owes the player a hidden reward button: revealPending_ records that debt,
 * and Reveal settles it once, after the flight or when another card takes over.
 */
#include "ui/offer_ui.h"

#include "core/catalog.h"
#include "core/constants.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <algorithm>

using UIHelper::OfferIndex;

namespace {

// Gives null before the configuration exists, so callers check the pointer as well as the size.
std::vector<LiftTool>* Catalog() {
    return GameConfig::Instance ? &GameConfig::Instance->gameTools.liftTools : nullptr;
}

// An index outside the catalog counts as not owned, so a caller for whom that matters tests the
// range itself, as ShowItemOffer does.
bool ToolOwned(int32_t index) {
    const std::vector<LiftTool>* tools = Catalog();
    return tools && index >= 0 && static_cast<size_t>(index) < tools->size() && (*tools)[static_cast<size_t>(index)].Owned;
}

// The reward button an action offer flies back to.
eng::GameObject* RewardButton(OfferIndex offer) {
    const UIManager* ui = UIManager::Instance;
    if (!ui) return nullptr;
    switch (offer) {
    case OfferIndex::autoClick: return ui->AutoClickTrans();
    case OfferIndex::doubleHand: return ui->DoubleHandTrans();
    case OfferIndex::x2Muscle: return ui->X2MuscleTrans();
    }
    return nullptr;
}

// Guards the icons and titles arrays, which are indexed by the enum's number: 0, 1 and 2 pass,
// while -1 and 3 do not.
bool ValidOffer(OfferIndex offer) {
    const auto i = static_cast<int32_t>(offer);
    return i >= 0 && static_cast<size_t>(i) < ActionOffer::kOffers;
}

// A null tool blanks the fields, so a card with nothing to offer does not keep the previous tool's
// details.
void Fill(ItemOffer::itemDetail& detail, const LiftTool* tool) {
    if (detail.icon) detail.icon->sprite = tool ? tool->icon : std::string();
    if (detail.name) detail.name->text = tool ? tool->name : std::string();
    if (detail.value) detail.value->text = tool ? std::to_string(tool->value) : std::string();
}

} // namespace

// ---------------------------------------------------------------- the action-offer card

void ActionOffer::OnStart(OfferIndex offerIndex, std::function<void()> _callback, bool isFirstTime) {
    offer_ = offerIndex;
    // A flight still under way from an earlier card ends here, where the new card starts.
    flight_.Kill();
    // The fly-back leaves the card at the reward button, so each new card has to be put back at
    // its anchor.
    if (rectTransform) rectTransform->SetAnchoredPosition({0, 0});
    if (ValidOffer(offerIndex)) {
        const auto i = static_cast<size_t>(offerIndex);
        if (icon) icon->sprite = icons[i];
        if (txtTitle) txtTitle->text = titles[i];
    }
    // The card object is used again for each offer. Without clearing, a button would also run the
    // callbacks of the offers shown before.
    if (btnAccept) btnAccept->onClick.RemoveAllListeners();
    if (btnExit) btnExit->onClick.RemoveAllListeners();
    if (btnAccept && _callback) btnAccept->onClick.AddListener(std::move(_callback));
    // An invalid offer has no reward button to reveal, so it is treated as an ordinary card whose
    // exit just closes it.
    revealPending_ = isFirstTime && ValidOffer(offerIndex);
    if (revealPending_) {
        std::function<void()> back;
        switch (offerIndex) {
        case OfferIndex::autoClick: back = [this] { BackToAutoClickPos(); }; break;
        case OfferIndex::doubleHand: back = [this] { BackToDoublehandPos(); }; break;
        case OfferIndex::x2Muscle: back = [this] { BackToX2MusclePos(); }; break;
        }
        // Accepting and declining both fly the card back, because the reward button is owed
        // whatever the answer. The accept button keeps the callback bound above as well.
        if (btnAccept) btnAccept->onClick.AddListener(back);
        if (btnExit) btnExit->onClick.AddListener(back);
    } else if (btnExit) {
        btnExit->onClick.AddListener([this] { OnExit(); });
    }
}

void ActionOffer::BackToAutoClickPos() { BackTo(RewardButton(OfferIndex::autoClick)); }
void ActionOffer::BackToDoublehandPos() { BackTo(RewardButton(OfferIndex::doubleHand)); }
void ActionOffer::BackToX2MusclePos() { BackTo(RewardButton(OfferIndex::x2Muscle)); }

void ActionOffer::BackTo(eng::GameObject* button) {
    // The card is on its way: a second tap while it flies does nothing more.
    if (btnAccept) btnAccept->onClick.RemoveAllListeners();
    if (btnExit) btnExit->onClick.RemoveAllListeners();
    // With no button to fly to, or no card to move, the reveal and the closing happen at once
    // instead of at the end of a flight.
    if (!button || !rectTransform) {
        RevealNow();
        OnExit();
        return;
    }
    flight_ = world().tweens().Move(rectTransform->transform(), button->transform().Position(), kFlyBackSeconds);
    // The reveal waits for the landing, so the button appears where the card arrives.
    flight_.OnComplete([this] {
        Reveal();
        OnExit();
    });
}

void ActionOffer::RevealNow() {
    flight_.Kill();
    Reveal();
}

void ActionOffer::Reveal() {
    // The flag is cleared before the button is shown, so a flight that lands and a card that is
    // replaced cannot both reveal it.
    if (!revealPending_) return;
    revealPending_ = false;
    if (eng::GameObject* button = RewardButton(offer_)) button->SetActive(true);
}

void ActionOffer::OnExit() {
    if (UIAnimation* anim = gameObject().GetComponentInParent<UIAnimation>()) anim->ShowUI(false);
}

// ---------------------------------------------------------------- the item-offer card

void ItemOffer::OnStart(const LiftTool& oldTool, std::function<void()> callback) {
    Fill(items[0], &oldTool);
    toolOffer = nullptr;
    if (std::vector<LiftTool>* tools = Catalog(); tools && !tools->empty()) {
        // A negative index is raised to 0 below, so the offer is then reckoned from the start of
        // the catalog.
        const int32_t a = GameManager::Instance ? GameManager::Instance->GetIndexToolByName(oldTool.name) : 0;
        const size_t wanted = static_cast<size_t>(std::max(a, 0)) + Constants::NextOffer;
        // Past the end, the last tool is offered: with 12 tools, a wanted index of 13 becomes 11.
        // The pointer refers into the catalog's own vector, so it holds only while that vector is
        // not resized.
        toolOffer = &(*tools)[std::min(wanted, tools->size() - 1)];
    }
    Fill(items[1], toolOffer);
    if (btnAccept) {
        btnAccept->onClick.RemoveAllListeners();
        if (callback) btnAccept->onClick.AddListener(std::move(callback));
    }
}

// ---------------------------------------------------------------- the offers

void OfferUI::OnStart() { passTenItem = ToolOwned(kIndexToolRandomOffers); }

void OfferUI::OnUpdate() {
    if (!passTenItem) return;
    timeShowOffer += world().clock().DeltaTime();
    if (timeShowOffer < Constants::TimeAutoShowOffer) return;
    // The timer is held at the limit while a panel is open, so a long stay there leaves one offer
    // due and not several in a row.
    if (PanelOpen()) {
        // Due while a panel is open: it comes once the panel closes.
        timeShowOffer = Constants::TimeAutoShowOffer;
        return;
    }
    index = static_cast<OfferIndex>(eng::CurrentServices().random.Range(0, static_cast<int32_t>(ActionOffer::kOffers)));
    ShowActionOffer(index, false);
    // Subtracting keeps the overshoot, so the average interval does not drift: with a limit of 90,
    // a timer at 90.02 goes on from 0.02.
    timeShowOffer -= Constants::TimeAutoShowOffer;
}

void OfferUI::OnBuyNewItem(int32_t index, bool firstTime) {
    // Matches positions 4, 9, 14 and so on, and returns before the switch, so a purchase schedules
    // at most one offer. The offer and first-time arguments are fillers here, since Fire ignores
    // them for an item.
    if (index >= 0 && index % 5 == 4) {
        Schedule(kItemOfferDelay, true, OfferIndex::autoClick, false);
        return;
    }
    switch (index) {
    case 2: Schedule(kActionOfferDelay, false, OfferIndex::autoClick, firstTime); break;
    case 6: Schedule(kActionOfferDelay, false, OfferIndex::doubleHand, firstTime); break;
    case 10:
        // Starts the random offers within the session; OnStart sets the same flag from ownership
        // when the tool was bought earlier.
        passTenItem = true;
        Schedule(kActionOfferDelay, false, OfferIndex::x2Muscle, firstTime);
        break;
    case 3: eng::LogLine("show rate us"); break;
    case 8: eng::LogLine("Show No ads"); break;
    default: break;
    }
}

bool OfferUI::ActionShown() const { return actionUI && actionUI->gameObject().activeSelf(); }
bool OfferUI::ItemShown() const { return itemUI && itemUI->gameObject().activeSelf(); }

bool OfferUI::PanelOpen() {
    // The cards of the offers' own screen (these offers, the reward cards) share its layer; a
    // panel is any other animated card that is open.
    const eng::GameObject* screen = gameObject().Parent() ? gameObject().Parent() : &gameObject();
    bool open = false;
    // The visit has no early exit here, so `open` makes the remaining calls return at once. Each
    // active card is traced up through its parents, and one that sits under `screen` is not
    // counted.
    world().ForEachComponent<UIAnimation>([screen, &open](UIAnimation& a) {
        if (open || !a.gameObject().activeInHierarchy()) return;
        for (const eng::GameObject* o = &a.gameObject(); o; o = o->Parent())
            if (o == screen) return;
        open = true;
    });
    return open;
}

void OfferUI::CloseAction() {
    if (actionUI) actionUI->ShowUI(false);
}

void OfferUI::CloseItem() {
    if (itemUI) itemUI->ShowUI(false);
}

void OfferUI::ShowActionOffer(OfferIndex offerIndex, bool FirstTime) {
    if (!actionUI || !actionOffer) return;
    if (ItemShown()) CloseItem();
    // A first-time card still waiting for an answer gives its reward button now: the new card
    // takes its place, and the button must not stay hidden.
    if (ActionShown()) actionOffer->RevealNow();
    actionUI->gameObject().SetActive(true);
    actionUI->ShowUI(true);
    std::function<void()> accept;
    switch (offerIndex) {
    case OfferIndex::autoClick: accept = [this] { AutoClick(); }; break;
    case OfferIndex::doubleHand: accept = [this] { DoubleHand(); }; break;
    case OfferIndex::x2Muscle: accept = [this] { X2Muscle(); }; break;
    }
    // OnStart overwrites offer_ and revealPending_, so the RevealNow above has to come first;
    // otherwise the earlier card's button would be forgotten.
    actionOffer->OnStart(offerIndex, std::move(accept), FirstTime);
}

void OfferUI::ShowItemOffer() {
    if (!itemUI || !itemOffer) return;
    const GameManager* gm = GameManager::Instance;
    const std::vector<LiftTool>* tools = Catalog();
    if (!gm || !gm->toolUsing || !tools) return;
    // The reward owns the next tool and equips the one after it; when both are owned already (or
    // past the end of the catalog), the advertisement would pay nothing, so nothing is offered.
    const int32_t a = gm->GetIndexToolByName(gm->toolUsing->name);
    const auto n = static_cast<int32_t>(tools->size());
    // The range is tested apart from ownership because ToolOwned is false past the end as well.
    // With 12 tools and tool 10 in hand, 11 is checked, while 12 fails the range test and cannot
    // count as a gain.
    const bool gives = (a + 1 < n && !ToolOwned(a + 1)) || (a + 2 < n && !ToolOwned(a + 2));
    // Fire has already removed the entry, so an offer turned down here is dropped and not tried
    // again.
    if (!gives) return;
    if (ActionShown()) {
        actionOffer->RevealNow();
        CloseAction();
    }
    itemUI->gameObject().SetActive(true);
    itemUI->ShowUI(true);
    itemOffer->OnStart(*gm->toolUsing, [this] { OfferItem(); });
}

// On a first-time card the fly-back is bound to the same button, so closing here does not replace
// the reveal.
void OfferUI::AutoClick() {
    if (UIManager::Instance) UIManager::Instance->AutoClick();
    CloseAction();
}

void OfferUI::DoubleHand() {
    if (UIManager::Instance) UIManager::Instance->DoubleHand();
    CloseAction();
}

void OfferUI::X2Muscle() {
    if (UIManager::Instance) UIManager::Instance->X2Muscle();
    CloseAction();
}

void OfferUI::OfferItem() {
    if (UIManager::Instance) UIManager::Instance->OfferItem();
    CloseItem();
}

// ---------------------------------------------------------------- the waits

eng::Task OfferUI::DelayShowOffer(float time, uint32_t pendingId) {
    // The wait carries an id and not a pointer, because pending_ may move or lose entries before
    // the time is up.
    co_await eng::WaitSeconds{time};
    Fire(pendingId);
}

void OfferUI::Schedule(float time, bool item, OfferIndex offer, bool firstTime) {
    Pending p{nextPending_++, world().clock().time + time, item, offer, firstTime, false};
    // While the object is hidden no task starts. The entry is stored with `running` false, and
    // OnEnable picks it up later.
    if (gameObject().activeInHierarchy()) {
        StartTask(DelayShowOffer(time, p.id));
        p.running = true;
    }
    pending_.push_back(p);
}

void OfferUI::Fire(uint32_t id) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) return;
    // The entry stays in pending_ during the retries, so hiding the screen meanwhile does not lose
    // it.
    if (PanelOpen()) {
        StartTask(DelayShowOffer(kPanelRetrySeconds, id));
        return;
    }
    // Copied out first, since erasing invalidates the iterator and the entry is still needed to
    // choose the card.
    const Pending p = *it;
    pending_.erase(it);
    if (p.item) ShowItemOffer();
    else ShowActionOffer(p.offer, p.firstTime);
}

void OfferUI::OnEnable() {
    const double now = world().clock().time;
    for (Pending& p : pending_) {
        // An entry whose task is still alive is skipped, or it would have two waits.
        if (p.running) continue;
        p.running = true;
        // The wait resumes from the stored due time and does not start over. For an offer due at
        // 110, coming back at 107 waits 3 seconds, and coming back at 130 waits 0.
        StartTask(DelayShowOffer(static_cast<float>(std::max(0.0, p.due - now)), p.id));
    }
}

void OfferUI::OnDisable() {
    // Hiding stops the waits (disabling alone does not).
    if (gameObject().activeInHierarchy()) return;
    // The entries and their due times stay; clearing the flag is what lets OnEnable start them
    // again.
    for (Pending& p : pending_) p.running = false;
}
