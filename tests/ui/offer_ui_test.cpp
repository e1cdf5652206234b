// The offers on a booted game, with the three reward buttons of the main screen made here (hidden,
// as for weights bought during play): the first-time boost card's flight that reveals its button,
// the random card that only closes, a card taking the place of a first-time one, and the weight
// offer's choice of weight.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"
#include "ui/offer_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {
using UIHelper::OfferIndex;
using testing_support::TempDir;

constexpr int kFramesPerSecond = 60;

// No advertisement loads: the accepts never stop the clock here.
host::Options NoAds(const TempDir& dir) {
    host::Options options = testing_support::TestOptions(dir);
    options.ads = eng::AdOutcome::None;
    return options;
}

struct Offers {
    TempDir dir;
    headless::Game game;
    RewardUI* reward = nullptr;
    Offers() : game(NoAds(dir)) {
        testing_support::BootAndStart(game, "Offa", Helper::Gender::Girl);
        game.Frames(1);
        // The scene's reward panel when it has one with its buttons, else a bare one made here.
        reward = ui().rewardUI;
        if (!reward || !reward->btnAutoClick || !reward->btnDoubleHand || !reward->btnX2Muscle) {
            eng::GameObject* main = &ui().mainUI->gameObject();
            reward = game.world().CreateObject("Rewards", main)->AddComponent<RewardUI>();
            reward->btnAutoClick = Button(main, "BtnAutoClick", {-400, 300});
            reward->btnDoubleHand = Button(main, "BtnDoubleHand", {-400, 100});
            reward->btnX2Muscle = Button(main, "BtnX2Muscle", {-400, -100});
            ui().rewardUI = reward;
        }
        for (eng::GameObject* b : {reward->btnAutoClick, reward->btnDoubleHand, reward->btnX2Muscle}) b->SetActive(false);
    }
    eng::GameObject* Button(eng::GameObject* parent, const std::string& name, eng::Vec2 at) {
        eng::GameObject* o = game.world().CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150}, at);
        o->SetActive(false);
        return o;
    }
    UIManager& ui() { return *UIManager::Instance; }
    OfferUI& offers() { return *ui().offerUI; }
    ActionOffer& card() { return *offers().actionOffer; }
    eng::GameObject& actionPanel() { return offers().actionUI->gameObject(); }
    void Seconds(float s) { game.Frames(static_cast<int>(s * kFramesPerSecond + 0.5f)); }
};

struct FirstTimeCase {
    int32_t tool;
    OfferIndex offer;
    eng::GameObject* RewardUI::*button;
    bool accept;
};

TEST(ActionOffer, FirstTimeCardFliesToItsRewardButtonAndRevealsItWhicheverButtonIsTapped) {
    const FirstTimeCase cases[] = {
        {2, OfferIndex::autoClick, &RewardUI::btnAutoClick, false},
        {6, OfferIndex::doubleHand, &RewardUI::btnDoubleHand, true},
        {10, OfferIndex::x2Muscle, &RewardUI::btnX2Muscle, false},
        {10, OfferIndex::x2Muscle, &RewardUI::btnX2Muscle, true},
    };
    for (const FirstTimeCase& c : cases) {
        SCOPED_TRACE(c.tool);
        Offers o;
        eng::GameObject* button = o.reward->*c.button;
        o.offers().OnBuyNewItem(c.tool, true);
        o.Seconds(OfferUI::kActionOfferDelay - 0.1f);
        EXPECT_FALSE(o.actionPanel().activeSelf());
        o.Seconds(0.2f);
        ASSERT_TRUE(o.actionPanel().activeSelf());
        EXPECT_EQ(o.card().Offer(), c.offer);
        EXPECT_EQ(o.card().txtTitle->text, o.card().titles[static_cast<size_t>(c.offer)]);
        EXPECT_FALSE(button->activeSelf());

        eng::Button* tapped = c.accept ? o.card().btnAccept : o.card().btnExit;
        ASSERT_TRUE(tapped->Click());
        EXPECT_EQ(tapped->onClick.ListenerCount(), 0u); // on its way: a second tap does nothing more
        EXPECT_FALSE(button->activeSelf());
        o.Seconds(ActionOffer::kFlyBackSeconds + 0.02f);
        EXPECT_TRUE(button->activeSelf());
        const eng::Vec3 at = o.card().transform().Position(), target = button->transform().Position();
        EXPECT_NEAR(at.x, target.x, 0.01f);
        EXPECT_NEAR(at.y, target.y, 0.01f);
        o.Seconds(0.5f);
        EXPECT_FALSE(o.actionPanel().activeSelf());
        // The other buttons stay as they were.
        for (eng::GameObject* other : {o.reward->btnAutoClick, o.reward->btnDoubleHand, o.reward->btnX2Muscle})
            if (other != button) {
                EXPECT_FALSE(other->activeSelf());
            }
    }
}

TEST(ActionOffer, RandomCardCloseOnlyClosesAndTheNextCardStartsInTheMiddle) {
    Offers o;
    o.offers().OnBuyNewItem(2, true);
    o.Seconds(OfferUI::kActionOfferDelay + 0.1f);
    o.card().btnExit->Click();
    o.Seconds(0.5f);
    ASSERT_TRUE(o.reward->btnAutoClick->activeSelf());

    o.offers().ShowActionOffer(OfferIndex::x2Muscle, false);
    EXPECT_EQ(o.card().rectTransform->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(o.card().rectTransform->AnchoredPosition().y, 0.0f);
    EXPECT_FALSE(o.card().RevealPending());
    o.Seconds(0.3f);
    o.card().btnExit->Click();
    o.Seconds(0.5f);
    EXPECT_FALSE(o.actionPanel().activeSelf());
    EXPECT_FALSE(o.reward->btnX2Muscle->activeSelf());
    EXPECT_EQ(o.card().rectTransform->AnchoredPosition().x, 0.0f);
}

// Each boost is drawn as itself: the card shows the picture of the offer it holds, and no two
// offers share one.
TEST(ActionOffer, EachOfferShowsItsOwnIcon) {
    Offers o;
    const auto& icons = o.card().icons;
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_FALSE(icons[i].empty()) << i;
        for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_NE(icons[i], icons[j]) << i << " " << j;
    }
    for (OfferIndex offer : {OfferIndex::x2Muscle, OfferIndex::autoClick, OfferIndex::doubleHand}) {
        o.offers().ShowActionOffer(offer, false);
        EXPECT_EQ(o.card().icon->sprite, icons[static_cast<size_t>(offer)]);
    }
}

TEST(ActionOffer, ACardTakingAFirstTimeCardsPlaceRevealsItsButton) {
    Offers o;
    GameManager& gm = *GameManager::Instance;
    o.offers().ShowActionOffer(OfferIndex::doubleHand, true);
    o.Seconds(0.3f);
    o.offers().ShowActionOffer(OfferIndex::autoClick, false); // the random one
    EXPECT_TRUE(o.reward->btnDoubleHand->activeSelf());
    EXPECT_FALSE(o.card().RevealPending());

    o.offers().ShowActionOffer(OfferIndex::x2Muscle, true);
    ASSERT_NE(gm.toolUsing, nullptr);
    o.offers().ShowItemOffer(); // the two cards never show together
    EXPECT_TRUE(o.reward->btnX2Muscle->activeSelf());
    o.Seconds(0.5f);
    EXPECT_FALSE(o.actionPanel().activeSelf());
    EXPECT_TRUE(o.offers().ItemShown());
}

TEST(ItemOffer, OffersTheWeightTwoAboveInPlainDigitsTheLastAtTheEndAndNothingWhenNothingIsLeft) {
    Offers o;
    GameManager& gm = *GameManager::Instance;
    auto& tools = GameConfig::Instance->gameTools.liftTools;
    const size_t n = tools.size();
    ASSERT_GE(n, 3u);
    gm.GetNewLiftTool(tools[n - 2], false);
    o.offers().ShowItemOffer();
    ASSERT_TRUE(o.offers().ItemShown());
    const ItemOffer& item = *o.offers().itemOffer;
    EXPECT_EQ(item.toolOffer, &tools[n - 1]);
    EXPECT_EQ(item.items[0].name->text, tools[n - 2].name);
    EXPECT_EQ(item.items[0].value->text, std::to_string(tools[n - 2].value));
    EXPECT_EQ(item.items[1].icon->sprite, tools[n - 1].icon);
    EXPECT_EQ(item.items[1].value->text, std::to_string(tools[n - 1].value));
    ASSERT_GE(tools[n - 1].value, 10000); // plain digits, not the short form
    o.Seconds(0.5f);
    item.btnAccept->Click(); // with no advertisement ready the card goes all the same
    o.Seconds(0.5f);
    EXPECT_FALSE(o.offers().ItemShown());

    // Every weight above the one in hand is owned: the advertisement would pay nothing.
    gm.GetNewLiftTool(tools[n - 1], false);
    o.offers().ShowItemOffer();
    EXPECT_FALSE(o.offers().ItemShown());
}

} // namespace
