// lift_tool_panel.cpp: the lift-tool panel at the bottom of the main screen: the tool in use with
// its progress bar and the next weights to buy.
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/ad_button.h"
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

// Where the panel's parts sit, from its top edge (reference pixels).
constexpr float kPanelWidth = 1020, kPanelHeight = 660;
constexpr float kCardWidth = 228, kCardHeight = 200, kCardGap = 16;
constexpr float kToolCircle = 190;

// One next-tool card, the same for every tool: a rounded card with a large icon, the name and
// the reward per lift under it; a bright edge when it can be bought now, a lock when not.
void BuildNextToolTemplate(eng::World& w, eng::GameObject* panel, LiftingTool& tool) {
    eng::GameObject* templ = Rect(w, panel, "NextLiftTemplate", At(0.5f, 0.5f, kCardWidth, kCardHeight));
    eng::GameObject* edge = ImageObj(w, templ, "Edge", Fill(-5), "ui/rounded_small", style::kBuy);
    eng::GameObject* back = ImageObj(w, templ, "Back", Fill(), "ui/rounded_small", style::kPanelLight);
    eng::GameObject* icon = ImageObj(w, templ, "Icon", At(0.5f, 1, 112, 112, 0, -64), "", style::kWhite);
    eng::Text* name = TextObj(w, templ, "Name", At(0.5f, 0, kCardWidth - 16, 84, 0, 48), "", style::kSmall,
                              style::kWhite);
    // Long names ("Locomotive") shrink to fit the card, but no further than stays readable on the
    // panel drawn smaller beside a landscape scene.
    name->minFontSize = style::kSmall - 1;
    eng::GameObject* lock = ImageObj(w, templ, "Lock", At(1, 1, 52, 52, -30, -30), "ui/lock", style::kWhite);
    tool.nextliftPrefab = templ->AddComponent<NextLiftUI>();
    tool.nextliftPrefab->icon = icon->GetComponent<eng::Image>();
    tool.nextliftPrefab->txtName = name;
    tool.nextliftPrefab->back = back->GetComponent<eng::Image>();
    tool.nextliftPrefab->edge = edge;
    tool.nextliftPrefab->lockMark = lock;
    templ->SetActive(false); // a template, copied for each next tool
}

void BuildLiftToolPanel(eng::World& w, eng::GameObject* mainUI, UIManager& ui) {
    eng::GameObject* panel = ImageObj(w, mainUI, "LiftingTool",
                                      Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {kPanelWidth, kPanelHeight}, {0, 30}},
                                      "ui/rounded", style::kPanel, true);
    auto* tool = panel->AddComponent<LiftingTool>();
    ui.liftingTool = tool;

    // The tool in hand: icon, name and reward, progress bar.
    ImageObj(w, panel, "ToolBack", At(0, 1, kToolCircle, kToolCircle, 135, -125), "ui/circle", style::kIconBack);
    tool->imgTool = ImageObj(w, panel, "ToolIcon", At(0, 1, 160, 160, 135, -125), "", style::kWhite)
                        ->GetComponent<eng::Image>();
    tool->valueTool = TextObj(w, panel, "ToolValue", Place{{0, 1}, {0, 1}, {0, 0.5f}, {700, 120}, {265, -92}}, "",
                              style::kBody, style::kWhite, TextAlignment::MiddleLeft);
    ImageObj(w, panel, "ProgressBack", Place{{0, 1}, {0, 1}, {0, 0.5f}, {705, 50}, {265, -180}}, "ui/pill", style::kBarBack);
    eng::GameObject* fill =
        ImageObj(w, panel, "Progress", Place{{0, 1}, {0, 1}, {0, 0.5f}, {695, 40}, {270, -180}}, "ui/pill", style::kBarFill);
    tool->fillProcess = fill->GetComponent<eng::Image>();
    tool->fillProcess->fillMethod = eng::FillMethod::Horizontal;
    tool->fillProcess->fillAmount = 0;

    // The next tools, centred in their row however many are left, and the button that buys the
    // first of them. The heading keeps clear of the tool circle above it.
    tool->nextTitle = &TextObj(w, panel, "NextTitle", Place{{0, 1}, {0, 1}, {0, 0.5f}, {600, 44}, {34, -262}},
                               style::kNextTools, style::kSmall, style::kSoftWhite, TextAlignment::MiddleLeft)
                           ->gameObject();
    tool->allOwned = &TextObj(w, panel, "AllOwned", At(0.5f, 0, 940, 300, 0, 230), style::kAllToolsOwned, style::kBody,
                              style::kGold)->gameObject();
    tool->allOwned->SetActive(false);
    eng::GameObject* row = Rect(w, panel, "NextLifts", At(0.5f, 1, 4 * kCardWidth + 3 * kCardGap, kCardHeight, 0, -392));
    row->AddComponent<RowLayout>()->spacing = kCardGap;
    tool->nextliftsTrans = row;
    BuildNextToolTemplate(w, panel, *tool);

    // "BUY KETTLEBELL   (coin) 10" across the panel; a lock takes the coin's place while the
    // gold falls short.
    eng::Button* buy = ButtonObj(w, panel, "BtnBuy", At(0.5f, 0, 4 * kCardWidth + 3 * kCardGap, 116, 0, 80), style::kBuy,
                                 "", 0, style::kWhite, "ui/pill");
    tool->txtBuy = TextObj(w, &buy->gameObject(), "Label", Place{{0, 0}, {0.62f, 1}, {0.5f, 0.5f}, {-60, 0}, {30, 0}}, "",
                           style::kButtonSmall, style::kWhite);
    tool->txtBuy->minFontSize = style::kSmall;
    tool->imgBuyIcon = ImageObj(w, &buy->gameObject(), "Coin", At(0.62f, 0.5f, 76, 76, 30, 0), "ui/coin", style::kWhite)
                           ->GetComponent<eng::Image>();
    tool->txtGold = TextObj(w, &buy->gameObject(), "Price", Place{{0.62f, 0}, {1, 1}, {0, 0.5f}, {-110, 0}, {80, 0}}, "",
                            style::kButtonSmall, style::kWhite, TextAlignment::MiddleLeft);
    tool->txtGold->minFontSize = style::kSmall;
    buy->onClick.AddListener([tool] { tool->BuyNextLiftTool(); });
    tool->btnBuy = buy;

    eng::Button* ads = ButtonObj(w, panel, "BtnAds", At(1, 1, 260, 76, -164, -262), style::kAds, "FREE", style::kSmall,
                                 style::kWhite, "ui/pill");
    ImageObj(w, &ads->gameObject(), "AdIcon", At(0, 0.5f, 56, 56, 44, 0), "ui/ad", style::kWhite);
    ads->onClick.AddListener([tool] { tool->WatAdsToTakeNewLiftTool(); });
    tool->btnAds = ads;
    NeedsRewardedAd(w, ads);
}

} // namespace scenes
