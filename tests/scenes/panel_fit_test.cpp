// The panels on phones held either way: each card fits the screen whole, at full size (so its
// texts keep their sizes), and in landscape the rows go side by side instead of off the screen.
#include "platform/headless/headless_game.h"

#include "engine/ui.h"
#include "scenes/panel_fit.h"
#include "support/booted_game.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using testing_support::TempDir;

struct Shape {
    float width, height;
};

struct PanelCase {
    const char* panel;             // under Game/Canvas
    std::function<void()> open;    // through the screen hub, as the HUD's buttons do
    std::vector<std::string> rows; // under the card: parts that must not overlap
};

std::string ShapeName(Shape s) { return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height)); }

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(PanelFit, EveryPanelFitsWholeAndFullSizeOnEveryShape) {
    const Shape shapes[] = {{540, 960}, {360, 640}, {390, 844}, {844, 390}, {1280, 720}, {768, 1024}};
    const std::vector<PanelCase> panels = {
        {"PnlUpgrade", [] { UIManager::Instance->OpenPnlUpgrade(); },
         {"Content/LiftSpeed", "Content/Earning", "Content/OfflineIncome"}},
        {"PnlBag", [] { UIManager::Instance->OpenPnlBag(); },
         {"Content/PnlLift/View", "Content/PnlLift/BottomBagHolder/BottomBag", "BtnShowLift", "BtnShowSkin"}},
        {"PnlLeaderBoard", [] { UIManager::Instance->ShowLeaderBoard(); },
         {"Content/Row0", "Content/Row1", "Content/Row2", "Content/Row3"}},
        {"PnlSetting", [] { UIManager::Instance->OpenSetting(); }, {"BtnMusic", "BtnHaptic"}},
    };
    for (const Shape& shape : shapes) {
        TempDir dir;
        headless::Game game(testing_support::TestOptions(dir, shape.width, shape.height));
        testing_support::BootAndStart(game, "Ann", Helper::Gender::Girl);
        game.Frames(2);
        const eng::Rect visible = game.world().ui().VisibleCanvas();
        for (const PanelCase& p : panels) {
            SCOPED_TRACE(ShapeName(shape) + " " + p.panel);
            p.open();
            game.Frames(40); // past the pop-in
            const std::string root = std::string("Game/Canvas/") + p.panel;
            eng::GameObject* panel = game.world().Find(root);
            eng::GameObject* card = game.world().Find(root + "/Card");
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(card->activeInHierarchy());
            EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1.0f); // not drawn smaller
            EXPECT_TRUE(Inside(game.world().ui().CanvasRect(*card), visible));
            std::vector<eng::Rect> rows;
            for (const std::string& r : p.rows) {
                eng::GameObject* o = card->Find(r);
                ASSERT_NE(o, nullptr) << r;
                rows.push_back(game.world().ui().CanvasRect(*o));
                EXPECT_TRUE(Inside(rows.back(), game.world().ui().CanvasRect(*card))) << r;
            }
            for (size_t i = 0; i < rows.size(); ++i)
                for (size_t j = i + 1; j < rows.size(); ++j)
                    EXPECT_FALSE(Overlap(rows[i], rows[j])) << p.rows[i] << " and " << p.rows[j];
            // The veil still covers the whole screen around the card.
            EXPECT_TRUE(Inside(visible, game.world().ui().CanvasRect(*panel)));
            panel->SetActive(false);
        }
    }
}

// A card bigger than the area it opens in: the panel is drawn smaller about its centre until the
// card fits inside the margin, and grown by as much so that its veil still covers the area; taller
// than wide, the portrait places come back.
TEST(PanelFit, ACardTooBigIsDrawnSmallerAndTheVeilStillCoversItsArea) {
    TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    game.Frames(2);
    eng::World& w = game.world();
    eng::GameObject* canvas = w.Find("Game/Canvas");
    ASSERT_NE(canvas, nullptr);
    eng::GameObject* area = scenes::Rect(w, canvas, "Area", scenes::At(0.5f, 0.5f, 1000, 800));
    eng::GameObject* veil = scenes::Rect(w, area, "Veil", scenes::Fill());
    veil->SetActive(false);
    eng::GameObject* card = scenes::Rect(w, veil, "Card", scenes::At(0.5f, 0.5f, 900, 1200));
    auto* fit = veil->AddComponent<scenes::PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, scenes::At(0.5f, 0.5f, 900, 1200), scenes::At(0.5f, 0.5f, 1200, 600));
    bool arrangedWide = false;
    fit->onArrange = [&](bool landscape) { arrangedWide = landscape; };

    veil->SetActive(true); // 1000 x 800: wider than tall
    EXPECT_TRUE(fit->Landscape());
    EXPECT_TRUE(arrangedWide);
    const float scale = (1000 - 2 * fit->margin) / 1200;
    EXPECT_FLOAT_EQ(veil->transform().localScale.x, scale);
    const eng::Rect areaRect = w.ui().CanvasRect(*area);
    const eng::Rect veilRect = w.ui().CanvasRect(*veil);
    EXPECT_NEAR(veilRect.min.x, areaRect.min.x, 0.01f);
    EXPECT_NEAR(veilRect.max.y, areaRect.max.y, 0.01f);
    EXPECT_NEAR(w.ui().CanvasRect(*card).Size().x, 1200 * scale, 0.01f);

    // The area turns tall: the portrait card, which fits at full size.
    area->GetComponent<eng::RectTransform>()->SetKeepingChildren({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1400},
                                                                 {0, 0});
    game.Frames(1);
    EXPECT_FALSE(fit->Landscape());
    EXPECT_FALSE(arrangedWide);
    EXPECT_FLOAT_EQ(veil->transform().localScale.x, 1.0f);
    EXPECT_NEAR(w.ui().CanvasRect(*card).Size().y, 1200, 0.01f);
}

} // namespace
