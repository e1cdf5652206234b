// lift_tool_panel.cpp: the lift-tool panel at the bottom of the main screen: the tool in use with
// its progress bar and the next weights to buy.
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/hud_style.h"
#include "scenes/row_layout.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/onboarding_screen.h"
#include "ui/ui_manager.h"

namespace scenes {

using eng::Color;
using eng::TextAlignment;

// One next-tool entry: a tile with the tool's icon; the first entry lifts its icon to the top and
// shows the name and reward under it.
void BuildNextToolTemplate(eng::World& w, eng::GameObject* panel, LiftingTool& tool) {
    eng::GameObject* templ = ImageObj(w, panel, "NextLiftTemplate", At(0.5f, 0.5f, 150, 360), "ui/rounded_small",
                                      style::kPanelLight);
    eng::GameObject* icon = ImageObj(w, templ, "Icon", At(0.5f, 0.5f, 100, 100), "", style::kWhite);
    eng::Text* name = TextObj(w, templ, "Name", At(0.5f, 0.5f, 144, 150, 0, -45), "", style::kSmall, style::kSoftWhite);
    name->minFontSize = style::kSmall * 2 / 3; // long names ("Locomotive") shrink to fit the tile
    tool.nextliftPrefab = templ->AddComponent<NextLiftUI>();
    tool.nextliftPrefab->icon = icon->GetComponent<eng::Image>();
    tool.nextliftPrefab->txtName = name;
    templ->SetActive(false); // a template, copied for each next tool
}

void BuildLiftToolPanel(eng::World& w, eng::GameObject* mainUI, UIManager& ui) {
    eng::GameObject* panel = ImageObj(w, mainUI, "LiftingTool", Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1020, 660}, {0, 30}},
                                      "ui/rounded", style::kPanel, true);
    auto* tool = panel->AddComponent<LiftingTool>();
    ui.liftingTool = tool;

    // The tool in hand: icon, name and reward, progress bar.
    ImageObj(w, panel, "ToolBack", At(0, 1, 210, 210, 140, -140), "ui/circle", style::kIconBack);
    tool->imgTool = ImageObj(w, panel, "ToolIcon", At(0, 1, 180, 180, 140, -140), "", style::kWhite)
                        ->GetComponent<eng::Image>();
    tool->valueTool = TextObj(w, panel, "ToolValue", Place{{0, 1}, {0, 1}, {0, 0.5f}, {700, 130}, {280, -105}}, "",
                              style::kBody, style::kWhite, TextAlignment::MiddleLeft);
    ImageObj(w, panel, "ProgressBack", Place{{0, 1}, {0, 1}, {0, 0.5f}, {690, 50}, {280, -200}}, "ui/pill", style::kBarBack);
    eng::GameObject* fill =
        ImageObj(w, panel, "Progress", Place{{0, 1}, {0, 1}, {0, 0.5f}, {680, 40}, {285, -200}}, "ui/pill", style::kBarFill);
    tool->fillProcess = fill->GetComponent<eng::Image>();
    tool->fillProcess->fillMethod = eng::FillMethod::Horizontal;
    tool->fillProcess->fillAmount = 0;

    // The next tools and the buttons that get the first one.
    tool->nextTitle = &TextObj(w, panel, "NextTitle", At(0.5f, 1, 600, 50, -165, -250), style::kNextTools, style::kSmall,
                               style::kSoftWhite)->gameObject();
    tool->allOwned = &TextObj(w, panel, "AllOwned", At(0.5f, 0, 940, 300, 0, 200), style::kAllToolsOwned, style::kBody,
                              style::kGold)->gameObject();
    tool->allOwned->SetActive(false);
    eng::GameObject* row = Rect(w, panel, "NextLifts", At(0.5f, 0, 640, 360, -160, 195));
    row->AddComponent<RowLayout>()->spacing = 10;
    tool->nextliftsTrans = row;
    BuildNextToolTemplate(w, panel, *tool);

    eng::Button* buy = ButtonObj(w, panel, "BtnBuy", At(1, 0, 290, 120, -175, 235), style::kBuy, "", 0, style::kWhite, "ui/pill");
    ImageObj(w, &buy->gameObject(), "Coin", At(0, 0.5f, 80, 80, 55, 0), "ui/coin", style::kWhite);
    tool->txtGold = TextObj(w, &buy->gameObject(), "Price", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, 0}, {40, 0}}, "",
                            style::kBody, style::kWhite);
    tool->txtGold->minFontSize = style::kBody / 2;
    buy->onClick.AddListener([tool] { tool->BuyNextLiftTool(); });
    tool->btnBuy = buy;

    eng::Button* ads = ButtonObj(w, panel, "BtnAds", At(1, 0, 290, 100, -175, 95), style::kAds, "FREE", style::kBody,
                                 style::kWhite, "ui/pill");
    ImageObj(w, &ads->gameObject(), "AdIcon", At(0, 0.5f, 64, 64, 50, 0), "ui/ad", style::kWhite);
    ads->onClick.AddListener([tool] { tool->WatAdsToTakeNewLiftTool(); });
    tool->btnAds = ads;
    ads->gameObject().SetActive(false); // no advertisements yet
}

} // namespace scenes
