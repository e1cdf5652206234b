// The lift and money pop-ups, the boost notice and the panels' pop-in, on the real screens of a
// booted game (timings measured in frames of 1/60 s).
#include "platform/headless/headless_game.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "services/pool_classes.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include "gameplay/lifting_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>

namespace {
using Helper::PoolIndex;
using testing_support::TempDir;

// A new player's game with no lift of its own (the automatic lift would show a pop-up of its
// own mid-test).
struct PopupGame : testing_support::StartedGame {
    PopupGame()
        : StartedGame("Pop", Helper::Gender::Boy, [](headless::Game& game) {
              if (auto* lifting = game.world().FindComponent<LiftingController>()) lifting->SetEnabled(false);
          }) {}
    Pool& pool() { return *Pool::Instance; }
    int Sounds(const std::string& clip) {
        int n = 0;
        for (const auto& p : game.services().audio.plays) n += p.clip == clip;
        return n;
    }
    // A finger's tap on a button: pressed in one frame, released over it in the next (the click
    // lands in that frame, as a player's does).
    void Tap(const std::string& path, const std::function<void()>& beforeRelease = {}) {
        eng::World& w = game.world();
        eng::GameObject* o = w.Find(path);
        ASSERT_NE(o, nullptr) << path;
        const eng::Vec2 at = w.ui().CanvasToScreen(w.ui().CanvasRect(*o).Center());
        eng::Input& in = w.input();
        in.pointerPosition = at;
        in.pointerDownThisFrame = true;
        in.pointerHeld = true;
        game.Frames(1);
        if (beforeRelease) beforeRelease();
        in.pointerPosition = at;
        in.pointerHeld = false;
        in.pointerUpThisFrame = true;
        game.Frames(1);
    }
    // The character's hand, roughly: the pop-ups project it through the main camera.
    eng::Vec3 Hand() { return GameManager::Instance->playerCharacter->transform().Position() + eng::Vec3{0.5f, 1.5f, 0}; }
};

TEST(LiftPopup, TheNumberRisesBesideTheHandForTwoSecondsThenGoesBack) {
    PopupGame b;
    const int idle = b.pool().IdleCount(PoolIndex::LiftPopup);
    b.ui().LiftPopup(1234, b.Hand());
    ASSERT_EQ(b.pool().IdleCount(PoolIndex::LiftPopup), idle - 1);
    LiftPopUp* popup = nullptr;
    b.game.world().ForEachComponent<LiftPopUp>([&](LiftPopUp& p) { if (p.InFlight()) popup = &p; });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject().Parent(), b.ui().mainUI->pnlGameplay);
    EXPECT_EQ(popup->txtLift->text, "+" + ConvertMoney::ConvertLongNumToMoneyText(1234, 2));
    EXPECT_TRUE(popup->txtLift->gameObject().activeInHierarchy());
    const eng::Vec3 start = popup->transform().Position();
    b.game.Frames(119);
    EXPECT_TRUE(popup->InFlight());
    const eng::Vec3 end = popup->transform().Position();
    b.game.Frames(2);
    EXPECT_FALSE(popup->InFlight());
    EXPECT_EQ(b.pool().IdleCount(PoolIndex::LiftPopup), idle);
    EXPECT_LE(std::fabs(end.x - start.x), 20.0f);
    EXPECT_GE(end.y - start.y, 15.0f * 0.98f);
    EXPECT_LE(end.y - start.y, 30.0f);
    // Taken again, it is clean: text shown and blank, colour as the template's.
    popup->txtLift->color = {1, 0, 0, 0.2f};
    auto* again = b.pool().Take<LiftPopUp>(PoolIndex::LiftPopup);
    ASSERT_EQ(again, popup);
    EXPECT_EQ(again->txtLift->text, "");
    EXPECT_EQ(again->txtLift->color.a, again->textColor.a);
    EXPECT_EQ(again->txtLift->color.r, again->textColor.r);
}

// Numbers shown in quick succession at one hand never land on each other: each takes the nearest
// free row (downwards first), and all stay near the hand. On the screen's left half a number
// reads outwards: it ends at the hand.
TEST(LiftPopup, SuccessiveNumbersAtOneHandDoNotOverlap) {
    PopupGame b;
    const eng::Camera* camera = eng::Camera::Main(b.game.world());
    ASSERT_NE(camera, nullptr);
    for (const float side : {780.0f, 300.0f}) {
        // A hand seen at that x of the canvas.
        eng::Vec3 hand = b.Hand();
        float best = 1e9f;
        for (float dx = -3; dx <= 3; dx += 0.005f) {
            const eng::Vec3 at = b.Hand() + eng::Vec3{dx, 0, 0};
            const float miss = std::fabs(camera->WorldToCanvasPoint(at).x - side);
            if (miss < best) best = miss, hand = at;
        }
        std::vector<LiftPopUp*> shown;
        for (int i = 0; i < 4; ++i) {
            b.ui().LiftPopup(i % 2 ? 8.0f : 19.0f, hand);
            b.game.world().ForEachComponent<LiftPopUp>([&](LiftPopUp& p) {
                if (p.InFlight() && std::find(shown.begin(), shown.end(), &p) == shown.end()) shown.push_back(&p);
            });
            b.game.Frames(6);
        }
        ASSERT_EQ(shown.size(), 4u);
        const eng::Vec3 first = shown[0]->transform().Position();
        for (size_t i = 0; i < shown.size(); ++i) {
            const LiftPopUp::Box a = shown[i]->FloatingBox(shown[i]->transform().Position());
            EXPECT_LT(std::fabs(shown[i]->transform().Position().y - first.y), 400.0f) << i;
            for (size_t j = 0; j < i; ++j) {
                const LiftPopUp::Box c = shown[j]->FloatingBox(shown[j]->transform().Position());
                const bool apart = a.right <= c.left || c.right <= a.left || a.top <= c.bottom || c.top <= a.bottom;
                EXPECT_TRUE(apart) << i << " over " << j << " (at x " << side << ")";
            }
        }
        const float handX = camera->WorldToCanvasPoint(hand).x;
        const LiftPopUp::Box box = shown[0]->FloatingBox(first);
        if (handX < eng::kCanvasWidth * 0.5f) EXPECT_LT(box.right, handX) << "reads outwards on the left";
        else EXPECT_GT(box.left, handX) << "reads outwards on the right";
        // All on the screen, clear of its edges.
        const eng::Rect visible = b.game.world().ui().VisibleCanvas();
        for (LiftPopUp* p : shown) {
            const LiftPopUp::Box on = p->FloatingBox(p->transform().Position());
            EXPECT_GE(on.left, visible.min.x);
            EXPECT_LE(on.right, visible.max.x);
            EXPECT_LE(on.top, visible.max.y);
        }
        b.game.Seconds(2.5);
    }
}

// The flight: still for 0.4 s, then 0.2 s to the target; given back at 0.58 s, just short of it.
TEST(LiftPopup, TheFlightHoldsThenFliesAndIsGivenBackAt058Seconds) {
    PopupGame b;
    auto* popup = b.pool().Take<LiftPopUp>(PoolIndex::LiftPopup);
    ASSERT_NE(popup, nullptr);
    popup->gameObject().SetParent(b.ui().mainUI->pnlGameplay);
    popup->OnStart(eng::Vec3{120, 0, 0});
    popup->IEReturnToPool(b.ui());
    EXPECT_FALSE(popup->txtLift->gameObject().activeSelf());
    b.game.Frames(23); // 0.383 s
    EXPECT_NEAR(popup->transform().localPosition.x, 0.0f, 1e-4f);
    b.game.Frames(7); // 0.5 s: half way through the flight
    EXPECT_NEAR(popup->transform().localPosition.x, 60.0f, 12.0f);
    b.game.Frames(4); // 0.567 s
    EXPECT_TRUE(popup->InFlight());
    EXPECT_GT(popup->transform().localPosition.x, 90.0f);
    b.game.Frames(1); // 0.583 s
    EXPECT_FALSE(popup->InFlight());
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

// A sale shows one coin a frame, as many as the lift points sold but at most ten; each flies to
// the gold counter and chinks when it goes back.
TEST(MoneyPopup, ASaleBurstsOneCoinAFrameUpToTen) {
    struct Case {
        int64_t lift;
        int coins;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{10, 10}, Case{25, 10}}) {
        SCOPED_TRACE(c.lift);
        PopupGame b;
        b.game.Frames(60); // the start-up chink is over
        const int moneyBefore = b.Sounds("Money");
        b.Tap("Game/Canvas/MainUI/BtnSell", [&] { b.config().SetLift(c.lift); });
        ASSERT_EQ(b.config().Lift(), 0);
        std::vector<int> inFlight{b.ui().PopupsInFlight()};
        for (int f = 0; f < 12; ++f) {
            b.game.Frames(1);
            inFlight.push_back(b.ui().PopupsInFlight());
        }
        for (size_t f = 0; f < inFlight.size(); ++f)
            EXPECT_EQ(inFlight[f], std::min<int>(static_cast<int>(f) + 1, c.coins)) << "frame " << f;
        b.game.Frames(60);
        EXPECT_EQ(b.ui().PopupsInFlight(), 0);
        EXPECT_EQ(b.pool().IdleCount(PoolIndex::MoneyPopup), std::max(10, c.coins));
        EXPECT_EQ(b.Sounds("Money") - moneyBefore, c.coins); // one chink a frame, one per coin
    }
}

TEST(MoneyPopup, CoinsGrowThenFlyToTheGoldCounter) {
    PopupGame b;
    b.config().SetLift(1);
    b.ui().MoneyPopup(b.Hand());
    MoneyPopup* coin = nullptr;
    b.game.world().ForEachComponent<MoneyPopup>([&](MoneyPopup& p) { if (p.InFlight()) coin = &p; });
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->transform().localScale.x, 0.1f);
    b.game.Frames(9); // 0.15 s
    EXPECT_NEAR(coin->transform().localScale.x, 1.2f, 1e-4f);
    b.game.Frames(7);
    EXPECT_NEAR(coin->transform().localScale.x, 1.0f, 1e-4f);
    const eng::Vec3 start = coin->transform().Position();
    const eng::Vec3 icon = b.ui().mainUI->iconMoney->transform().Position();
    b.game.Frames(33); // just before the give-back
    ASSERT_TRUE(coin->InFlight());
    const eng::Vec3 now = coin->transform().Position();
    const float before = std::hypot(icon.x - start.x, icon.y - start.y);
    EXPECT_LT(std::hypot(icon.x - now.x, icon.y - now.y), before * 0.2f);
    b.game.Frames(3);
    EXPECT_FALSE(coin->InFlight());
}

TEST(MoneyPopup, FillingThePoolsAtStartUpChinksOnce) {
    TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    game.Frames(testing_support::kBootFrames);
    ASSERT_TRUE(Pool::Instance->filled);
    int money = 0;
    for (const auto& p : game.services().audio.plays) money += p.clip == "Money";
    EXPECT_EQ(money, 1);
    EXPECT_EQ(Pool::Instance->IdleCount(PoolIndex::MoneyPopup), Pool::kMoneyPopupsAhead);
}

TEST(LiftsPopup, TheOfflineBurstIsAlwaysTenLiftIcons) {
    PopupGame b;
    b.config().SetLift(0);
    eng::GameObject* parent = b.ui().mainUI->pnlGameplay;
    b.ui().LiftsPopup(eng::Vec3{540, 900, 0}, parent);
    int most = 0;
    for (int f = 0; f < 14; ++f) {
        most = std::max(most, b.ui().PopupsInFlight());
        b.game.Frames(1);
    }
    EXPECT_EQ(most, 10);
    b.game.Frames(60);
    EXPECT_EQ(b.ui().PopupsInFlight(), 0);
    EXPECT_EQ(b.pool().IdleCount(PoolIndex::LiftPopup), Pool::kLiftPopupsAhead);
}

// The give-backs run on the hub: hiding the main screen mid-flight still brings every coin home.
TEST(MoneyPopup, CoinsComeBackWhileTheMainScreenIsHidden) {
    PopupGame b;
    b.config().SetLift(4);
    b.ui().mainUI->SellLift();
    b.game.Frames(2);
    b.ui().mainUI->gameObject().SetActive(false);
    b.game.Frames(80);
    EXPECT_EQ(b.ui().PopupsInFlight(), 0);
    EXPECT_EQ(b.pool().IdleCount(PoolIndex::MoneyPopup), 10);
}

// ---------------------------------------------------------------- the boost notice

struct NoticeCase {
    float seconds;
    std::vector<std::pair<int, std::string>> textAfterFrames; // frames since start -> text
    int givenBackAfterFrames;
};

TEST(NotifTime, CountsDownOnceASecondAndGoesBackPastZero) {
    const NoticeCase cases[] = {
        // A whole 45: 00:44 on the first frame, 00:00 for a second after the end, back at -1.
        {45, {{1, "00:44"}, {60, "00:44"}, {61, "00:43"}, {45 * 60, "00:00"}, {46 * 60 - 1, "00:00"}}, 46 * 60},
        // 3.5 keeps the text it was given until the count first drops, after half a second.
        {3.5f, {{1, "--"}, {29, "--"}, {31, "00:02"}}, 4 * 60 + 30},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        PopupGame b;
        auto* notice = b.pool().Take<NotifTime>(PoolIndex::NotifTime);
        ASSERT_NE(notice, nullptr);
        notice->gameObject().SetParent(b.ui().mainUI->pnlGameplay);
        notice->txtTime->text = "--";
        notice->OnStart("ui/ad", c.seconds);
        EXPECT_EQ(notice->icon->sprite, "ui/ad");
        int frame = 0;
        for (const auto& [at, text] : c.textAfterFrames) {
            b.game.Frames(at - frame);
            frame = at;
            EXPECT_EQ(notice->txtTime->text, text) << "after " << at << " frames";
            EXPECT_TRUE(notice->started);
        }
        b.game.Frames(c.givenBackAfterFrames - 2 - frame);
        EXPECT_TRUE(notice->started);
        b.game.Frames(3);
        EXPECT_FALSE(notice->started);
        EXPECT_FALSE(notice->gameObject().activeSelf());
        EXPECT_EQ(b.pool().IdleCount(PoolIndex::NotifTime), 1);
    }
}

TEST(NotifTime, TheClockText) {
    EXPECT_EQ(CountdownText(44.3f), "00:44");
    EXPECT_EQ(CountdownText(0.4f), "00:00");
    EXPECT_EQ(CountdownText(-0.9f), "00:00");
    EXPECT_EQ(CountdownText(125), "02:05");
    EXPECT_EQ(CountdownText(3599.9996f), "00:00"); // rounds to the hour; the hour is not shown
    EXPECT_EQ(CountdownText(INFINITY), "00:00");
    EXPECT_EQ(CountdownText(NAN), "00:00");
}

// ---------------------------------------------------------------- panel animation

TEST(UIAnimation, PopsInPastFullSizeAndOutToHidden) {
    PopupGame b;
    eng::World& w = b.game.world();
    eng::GameObject* panel = w.CreateObject("Panel", b.ui().mainUI->pnlGameplay);
    eng::GameObject* content = w.CreateObject("Content", panel);
    auto* anim = panel->AddComponent<UIAnimation>();
    anim->content = &content->transform();
    content->SetActive(false);
    anim->ShowUI(true);
    EXPECT_TRUE(content->activeSelf());
    EXPECT_FLOAT_EQ(content->transform().localScale.x, 0.1f);
    b.game.Frames(4);
    const float t = 4.0f / 60.0f / 0.15f;
    EXPECT_NEAR(content->transform().localScale.x, 0.1f + 1.1f * eng::Evaluate(eng::Ease::InOutFlash, t), 1e-3f);
    b.game.Frames(5); // 0.15 s
    EXPECT_NEAR(content->transform().localScale.x, 1.2f, 1e-4f);
    b.game.Frames(3);
    EXPECT_NEAR(content->transform().localScale.x, 1.1f, 0.02f); // linear back down
    b.game.Frames(4);
    EXPECT_NEAR(content->transform().localScale.x, 1.0f, 1e-4f);

    anim->ShowUI(false);
    b.game.Frames(8);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_GT(content->transform().localScale.x, 0.1f);
    b.game.Frames(1); // 0.15 s: small, and the whole panel hides
    EXPECT_NEAR(content->transform().localScale.x, 0.1f, 1e-4f);
    EXPECT_FALSE(panel->activeSelf());
}

} // namespace
