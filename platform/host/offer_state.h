// offer_state.h: the offers' part of the script driver's state object.
#pragma once
#include "core/game_config.h"
#include "engine/ui.h"
#include "ui/offer_ui.h"
#include "ui/ui_manager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace host {

// The offer card on screen: null when none; the boost card as {"kind": "action", "offer":
// "autoClick" | "doubleHand" | "x2Muscle", "firstTime"}, firstTime true while its reward button is
// still to be revealed; the weight card as {"kind": "item", "inHand", "tool"}, the catalog
// indices of the weight in hand it shows and the weight it offers. A card popping out counts
// until it is hidden.
inline nlohmann::json OfferStateJson() {
    const UIManager* ui = UIManager::Instance;
    const OfferUI* offers = ui ? ui->offerUI : nullptr;
    if (!offers) return nullptr;
    if (offers->ActionShown() && offers->actionOffer) {
        static constexpr const char* kNames[] = {"autoClick", "doubleHand", "x2Muscle"};
        const auto i = static_cast<size_t>(offers->actionOffer->Offer());
        return {{"kind", "action"},
                {"offer", i < ActionOffer::kOffers ? kNames[i] : "?"},
                {"firstTime", offers->actionOffer->RevealPending()}};
    }
    if (offers->ItemShown() && offers->itemOffer) {
        const ItemOffer& item = *offers->itemOffer;
        nlohmann::json inHand = nullptr, tool = nullptr;
        if (const GameConfig* config = GameConfig::Instance) {
            const auto& tools = config->gameTools.liftTools;
            for (size_t i = 0; i < tools.size(); ++i) {
                if (item.items[0].name && tools[i].name == item.items[0].name->text && inHand.is_null()) inHand = i;
                if (&tools[i] == item.toolOffer) tool = i;
            }
        }
        return {{"kind", "item"}, {"inHand", inHand}, {"tool", tool}};
    }
    return nullptr;
}

} // namespace host
