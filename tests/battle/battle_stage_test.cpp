// The battle's picture: the player and the opponent each stand whole on the screen on their own
// platform, apart, at every screen shape and for any pair of scores; a giant opponent is drawn at
// most a little taller than the player, while its rules keep its height. And where the staging
// puts the opponent for a pair of heights.
#include "platform/host/script_driver.h"

#include "battle/ai_battle.h"
#include "battle/enemys_controller.h"
#include "economy/game_manager.h"
#include "scenes/battle_stage.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

struct Box {
    double x0, y0, x1, y1;
    explicit Box(const json& r)
        : x0(r.at("x").get<double>()), y0(r.at("y").get<double>()), x1(x0 + r.at("width").get<double>()),
          y1(y0 + r.at("height").get<double>()) {}
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(double w, double h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
    double Height() const { return y1 - y0; }
    std::string Text() const {
        return "[" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + " .. " + std::to_string(int(x1)) + "," +
               std::to_string(int(y1)) + "]";
    }
};

// The player's whole figure: the body and what it holds.
Box PlayerBox(const json& stage) {
    Box b(stage["body"]);
    for (const char* part : {"head", "tool"})
        if (!stage[part].is_null()) {
            const Box p(stage[part]);
            b = Box(json{{"x", std::min(b.x0, p.x0)},
                         {"y", std::min(b.y0, p.y0)},
                         {"width", std::max(b.x1, p.x1) - std::min(b.x0, p.x0)},
                         {"height", std::max(b.y1, p.y1) - std::min(b.y0, p.y0)}});
        }
    return b;
}

} // namespace

// Heights for both sides from a new player's to a giant's, on the narrowest and widest screens.
TEST(BattleStage, BothCharactersStandWholeAndApartAtEveryShapeAndScore) {
    struct Scores {
        int64_t player, ai;
    };
    const Scores scores[] = {{0, 0}, {2000, 1000}, {80, 3000}, {0, 200000}, {500000, 400000}, {900000, 0}};
    const std::pair<float, float> shapes[] = {{360, 640}, {390, 844}, {540, 960}, {1080, 2400},
                                              {844, 390}, {1280, 720}, {768, 1024}};
    for (const auto& [w, h] : shapes) {
        testing_support::DrivenGame b(w, h);
        b.Ok("frames 130");
        b.Ok("call StartGame Ann Girl");
        b.Ok("frames 30");
        b.Ok("call GetNewLiftTool 2");
        b.Ok("call GetNewLiftTool 5");
        b.Ok("seconds 1");
        b.Ok("press Game/Canvas/MainUI/BtnBattle");
        b.Ok("press Game/Canvas/BattleUI/StartBattle/BtnFight");
        b.Ok("tap");
        GameManager& gm = *GameManager::Instance;
        for (const Scores& s : scores) {
            const std::string where = std::to_string(int(w)) + "x" + std::to_string(int(h)) + ", scores " +
                                      std::to_string(s.player) + " : " + std::to_string(s.ai);
            gm.battleLift = s.player;
            gm.battleAILift = s.ai;
            gm.timeBattle = 25; // the clock stays away from its end
            b.Ok("seconds 1.5");
            gm.battleAILift = s.ai; // its lifts of the last seconds do not count here
            b.Ok("seconds 0.5");
            const json stage = b.Ok("state")["stage"];
            ASSERT_FALSE(stage["opponent"].is_null()) << where;
            const Box player = PlayerBox(stage), opponent(stage["opponent"]);
            EXPECT_TRUE(player.Inside(w, h)) << where << ": the player " << player.Text();
            EXPECT_TRUE(opponent.Inside(w, h)) << where << ": the opponent " << opponent.Text();
            EXPECT_FALSE(player.Meets(opponent)) << where << ": " << player.Text() << " meets " << opponent.Text();
            // Drawn at most kOpponentShownMax of the player's height (the two hold different
            // weights over their heads, and the opponent's box has its platform).
            EXPECT_LT(opponent.Height(), 1.6 * player.Height()) << where << ": a giant is drawn smaller";
            // The rules keep the opponent's own height.
            const AIBattle* ai = b.game.world().FindComponent<EnemysController>()->ai;
            ASSERT_NE(ai, nullptr);
            EXPECT_NEAR(ai->modelTrans->transform().localScale.y, gm.CharScale(true, gm.battleAILift),
                        0.02f * gm.CharScale(true, gm.battleAILift))
                << where;
        }
    }
}

// The staging alone: beside the player, further for taller characters, and the giant drawn at most
// kOpponentShownMax of the player's height (the smallest at kOpponentShownMin).
TEST(BattleStage, TheOpponentStandsBesideThePlayerAtASizeNearItsOwn) {
    struct Case {
        float player, opponent, shown;
    };
    const Case cases[] = {{4.4f, 4.4f, 4.4f}, {30, 20, 20}, {10, 100, 10 * scenes::kOpponentShownMax},
                          {100, 5, 100 * scenes::kOpponentShownMin}, {400, 420, 420}};
    for (const Case& c : cases) {
        const eng::Vec3 feet{-1, 0, 0.5f};
        const scenes::OpponentPlace p = scenes::PlaceOpponent(feet, c.player, c.opponent);
        EXPECT_NEAR(c.opponent * p.scale, c.shown, 1e-3f * c.shown) << c.player << " " << c.opponent;
        // Platforms a tenth of their heights wide, side by side with a gap.
        const float apart = p.feet.x - feet.x;
        EXPECT_GT(apart, 0.05f * (c.player + c.shown)) << c.player << " " << c.opponent;
        EXPECT_LT(apart, 0.08f * (c.player + c.shown)) << c.player << " " << c.opponent;
        EXPECT_EQ(p.feet.y, 0);
    }
}
