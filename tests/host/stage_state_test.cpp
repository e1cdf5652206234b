// The headless screen's size and the stage in the driver's state: where the characters and what
// they hold are drawn, in the same screen pixels as the controls' rectangles.
#include "platform/host/script_driver.h"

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
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool Inside(double w, double h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
    double MidY() const { return (y0 + y1) / 2; }
};

// The screen the game boots on is the one asked for, and a relaunch keeps it.
TEST(HeadlessScreen, TheGameBootsAtTheAskedSizeAndARelaunchKeepsIt) {
    testing_support::DrivenGame b(390, 844);
    EXPECT_EQ(b.game.world().input().screenWidth, 390);
    EXPECT_EQ(b.game.world().input().screenHeight, 844);
    b.Ok("frames 130");
    b.Ok("restart");
    EXPECT_EQ(b.game.world().input().screenWidth, 390);
    EXPECT_EQ(b.game.world().input().screenHeight, 844);
    // The first-run card's controls lie on this screen.
    b.Ok("frames 130");
    for (const json& c : b.Ok("ui")) {
        const Box r(c["rect"]);
        EXPECT_TRUE(r.x1 > 0 && r.x0 < 390 && r.y1 > 0 && r.y0 < 844) << c.dump();
    }
}

// On the main screen: the head above the torso, both on the screen, the weight in the right
// hand, two rivals beside the player and no opponent; in a battle the rivals leave and the
// opponent stands beside the player without overlapping it, wearing a skin of the catalog or none.
TEST(StageState, CharactersAndTheirWeightsAreWhereTheyAreDrawn) {
    for (const auto& [w, h] : {std::pair{540.0f, 960.0f}, std::pair{844.0f, 390.0f}}) {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        testing_support::DrivenGame b(w, h);
        json stage = b.Ok("state")["stage"];
        EXPECT_TRUE(stage["head"].is_null()) << "the loading screen has no characters";
        b.Ok("frames 130");
        b.Ok("call StartGame Ann Girl");
        b.Ok("frames 60");
        stage = b.Ok("state")["stage"];
        const Box head(stage["head"]), torso(stage["torso"]), body(stage["body"]), tool(stage["tool"]);
        EXPECT_GT(head.MidY(), torso.MidY());
        EXPECT_TRUE(head.Inside(w, h) && torso.Inside(w, h)) << stage.dump();
        EXPECT_TRUE(body.Meets(head) && body.Meets(torso));
        EXPECT_TRUE(tool.Meets(Box(stage["hands"][0]))) << "the first weight is held in the right hand";
        ASSERT_EQ(stage["rivals"].size(), 2u);
        for (const json& rival : stage["rivals"])
            EXPECT_FALSE(Box(rival).Meets(body)) << rival.dump();
        EXPECT_TRUE(stage["opponent"].is_null());

        b.Ok("call GetNewLiftTool 2");
        b.Ok("call GetNewLiftTool 5");
        b.Ok("seconds 1");
        b.Ok("press Game/Canvas/MainUI/BtnBattle");
        b.Ok("frames 5");
        b.Ok("press Game/Canvas/BattleUI/StartBattle/BtnFight");
        b.Ok("seconds 1");
        const json state = b.Ok("state");
        stage = state["stage"];
        EXPECT_TRUE(stage["rivals"].empty()) << stage.dump();
        ASSERT_FALSE(stage["opponent"].is_null());
        EXPECT_FALSE(Box(stage["opponent"]).Meets(Box(stage["body"]))) << stage.dump();
        const json skin = state["battle"]["opponent"]["skin"];
        EXPECT_TRUE(skin.is_number_unsigned() && skin.get<size_t>() >= 2) << "the opponent wears one of the other skins: " << skin.dump();
    }
}

} // namespace
