// offer_ui.h: the two pop-up offers of the main screen, both paid for with a rewarded
// advertisement. The action offer presents one of the three boosts of the reward buttons: once,
// ten seconds after the tool that unlocks its button is bought (the card then flies to that
// button and reveals it), and, once tool 10 is owned, a random one every 90 seconds. The item
// offer presents the tool two places above the one in hand, twenty seconds after the player
// comes to own a tool at catalog position 4, 9, 14, …
#pragma once
#include "core/enums.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LiftTool;
class UIAnimation;

// The action-offer card: the boost's icon and title, an accept and an exit button.
class ActionOffer : public eng::Component {
public:
    static constexpr size_t kOffers = 3;
    // The first-time card's flight to its reward button.
    static constexpr float kFlyBackSeconds = 0.14f;

    eng::RectTransform* rectTransform = nullptr; // the card
    std::array<std::string, kOffers> icons;      // sprites, by OfferIndex
    std::array<std::string, kOffers> titles;     // by OfferIndex
    eng::Image* icon = nullptr;
    eng::Text* txtTitle = nullptr;
    eng::Button* btnAccept = nullptr;
    eng::Button* btnExit = nullptr;

    // Fills the card for an offer and wires its buttons: the accept runs `_callback`; on a
    // first-time card both buttons fly it back to the offer's reward button, otherwise the exit
    // only closes it.
    void OnStart(UIHelper::OfferIndex offerIndex, std::function<void()> _callback, bool isFirstTime);
    void BackToAutoClickPos();
    void BackToDoublehandPos();
    void BackToX2MusclePos();
    // Pops the card out (the nearest pop-in animation on it or its parents), which hides it.
    void OnExit();

    // What the card was last filled with.
    UIHelper::OfferIndex Offer() const { return offer_; }
    // A first-time card whose reward button has not been revealed yet.
    bool RevealPending() const { return revealPending_; }
    // Shows the reward button of a first-time card at once (the card is being replaced).
    void RevealNow();

private:
    void BackTo(eng::GameObject* button);
    void Reveal();
    eng::Tween flight_;
    UIHelper::OfferIndex offer_ = UIHelper::OfferIndex::autoClick;
    bool revealPending_ = false;
};

// The item-offer card: the tool in hand beside the tool offered, and the accept button.
class ItemOffer : public eng::Component {
public:
    struct itemDetail {
        eng::Image* icon = nullptr;
        eng::Text* name = nullptr;
        eng::Text* value = nullptr;
    };
    std::array<itemDetail, 2> items; // 0: the tool in hand, 1: the tool offered
    eng::Button* btnAccept = nullptr;
    const LiftTool* toolOffer = nullptr;

    void OnStart(const LiftTool& oldTool, std::function<void()> callback);
};

// The timed offers of the main screen.
class OfferUI : public eng::Component {
public:
    static constexpr float kActionOfferDelay = 10;
    static constexpr float kItemOfferDelay = 20;
    // Owning the tool at this catalog position starts the random action offers.
    static constexpr int32_t kIndexToolRandomOffers = 10;

    UIAnimation* actionUI = nullptr;
    ActionOffer* actionOffer = nullptr;
    UIAnimation* itemUI = nullptr;
    ItemOffer* itemOffer = nullptr;
    bool passTenItem = false;
    float timeShowOffer = 0;
    UIHelper::OfferIndex index = UIHelper::OfferIndex::autoClick;

    void OnStart();
    void OnUpdate();
    // A lift tool at catalog position `index` has just become owned.
    void OnBuyNewItem(int32_t index, bool firstTime);
    void ShowActionOffer(UIHelper::OfferIndex offerIndex, bool FirstTime);
    void ShowItemOffer();
    // Accepts of the action offer.
    void AutoClick();
    void DoubleHand();
    void X2Muscle();
    // Accept of the item offer.
    void OfferItem();
    // Waits `time` seconds of game clock, then opens the offer waiting as `pendingId`.
    eng::Task DelayShowOffer(float time, uint32_t pendingId);

    bool ActionShown() const;
    bool ItemShown() const;
    // Whether a panel of the screens (upgrades, bag, leaderboard, settings, welcome back, ...) is
    // open: a card would open beneath it, unseen, so offers wait until it closes.
    bool PanelOpen();
    // How often a waiting offer looks again whether the panels have closed (game clock).
    static constexpr float kPanelRetrySeconds = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

private:
    // An offer waiting for its delay. Hiding the main screen (a battle) stops the waits; they
    // start again when it comes back, so no first-time offer and no reward button is lost.
    struct Pending {
        uint32_t id = 0;
        double due = 0; // game clock
        bool item = false;
        UIHelper::OfferIndex offer = UIHelper::OfferIndex::autoClick;
        bool firstTime = false;
        bool running = false;
    };
    void Schedule(float time, bool item, UIHelper::OfferIndex offer, bool firstTime);
    void Fire(uint32_t id);
    void CloseAction();
    void CloseItem();
    std::vector<Pending> pending_;
    uint32_t nextPending_ = 1;
};
