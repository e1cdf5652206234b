// reward_state.h: the boosts' part of the script driver's state object: the boosts running and
// what the reward panel shows.
#pragma once
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "ui/reward_ui.h"
#include "ui/notif_time.h"
#include "ui/ui_manager.h"

#include <nlohmann/json.hpp>

namespace host {

// `boosts`: every boost run, oldest first, with its seconds left on the game clock; `reward`: the
// reward buttons shown, the multi-sell offer, the centre card and the count-downs on screen.
inline void AddRewardState(nlohmann::json& s) {
    using nlohmann::json;
    // Starts as an empty array and stays one when there is no GameManager, so `boosts` is a list
    // in both cases and its length can be checked without a null test.
    json boosts = json::array();
    if (const GameManager* gm = GameManager::Instance)
        for (const GameManager::ActiveBoost& b : gm->ActiveBoosts())
            boosts.push_back({{"kind", GameManager::BoostName(b.kind)}, {"timeLeft", static_cast<double>(gm->BoostTimeLeft(b))}});
    s["boosts"] = boosts;

    // Without a UIManager or its reward panel, `reward` is null. A script can tell "no panel yet"
    // from a panel with nothing shown, which gives an object of false flags and empty lists.
    const RewardUI* r = UIManager::Instance ? UIManager::Instance->rewardUI : nullptr;
    if (!r) {
        s["reward"] = nullptr;
        return;
    }
    // A missing button counts as hidden. This reads the object's own switch, so a button under a
    // hidden parent still reports as shown.
    auto shown = [](const eng::GameObject* o) { return o && o->activeSelf(); };
    // Indexed by the value of CenterRewardAdsIndex, so the order must follow that enum; the
    // remainder by 4 keeps the index inside the table.
    static constexpr const char* kOffers[] = {"x5AutoClick", "more5lvlLiftSpeed", "more5lvlEarning", "next5item"};
    json offers = json::array();
    for (Helper::CenterRewardAdsIndex i : r->lstCenterAds) offers.push_back(kOffers[static_cast<size_t>(i) % 4]);
    json card = nullptr;
    const CenterRewardAds* c = r->centerReardAds;
    // The card is reported when its object is on, the panel says an offer is showing and indexShow
    // points into lstCenterAds. The negative test comes before the cast, which would turn -1 into
    // a huge index.
    if (c && c->gameObject().activeSelf() && r->IsShowingAd && r->indexShow >= 0 &&
        static_cast<size_t>(r->indexShow) < r->lstCenterAds.size())
        card = {{"offer", kOffers[static_cast<size_t>(r->lstCenterAds[static_cast<size_t>(r->indexShow)]) % 4]},
                {"title", c->txtTitle ? c->txtTitle->text : ""},
                {"fill", c->process ? static_cast<double>(c->process->fillAmount) : 0.0}};
    json notices = json::array();
    // Children that are off or carry no NotifTime are passed over.
    if (r->timesTrans)
        for (const eng::GameObject* o : r->timesTrans->Children())
            if (const NotifTime* n = o->activeSelf() ? o->GetComponent<NotifTime>() : nullptr)
                notices.push_back({{"icon", n->icon ? n->icon->sprite : ""}, {"text", n->txtTime ? n->txtTime->text : ""}});
    s["reward"] = {
        {"buttons", {{"autoClick", shown(r->btnAutoClick)}, {"doubleHand", shown(r->btnDoubleHand)}, {"x2Muscle", shown(r->btnX2Muscle)}}},
        {"multiSell", {{"showing", r->IsShowingMultiSell},
                       {"shown", r->buttonMultiSell && r->buttonMultiSell->gameObject().activeSelf()},
                       {"label", r->txtMulti ? r->txtMulti->text : ""},
                       {"indexMUlti", r->indexMUlti},
                       {"sellY", r->buttonSell ? static_cast<double>(r->buttonSell->AnchoredPosition().y) : 0.0},
                       {"sellRestY", static_cast<double>(r->SellRestY())}}},
        {"centerAds", offers},
        {"centerCard", card},
        {"notices", notices},
    };
}

} // namespace host
