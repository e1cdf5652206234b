#include "scenes/screens.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/hud_style.h"
#include "scenes/row_layout.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/onboarding_screen.h"
#include "ui/ui_manager.h"

namespace scenes {
namespace {

using eng::Color;
using eng::TextAlignment;

// Fills the loading bar over the loading time and shows a start-up error if there is one.
class LoadingScreen : public eng::Component {
public:
    eng::Image* bar = nullptr;
    eng::Text* status = nullptr;
    void Update() override {
        const GameConfig* c = GameConfig::Instance;
        if (c && !c->startupError.empty()) {
            status->text = "The game data is damaged and the game cannot start.\n" + c->startupError;
            status->color = style::kError;
            status->fontSize = style::kSmall;
            return;
        }
        // The loading sequence takes a little over two seconds.
        const float t = static_cast<float>(world().clock().time) / 2.1f;
        bar->fillAmount = t > 1 ? 1 : t;
    }
};

// The pill-shaped counter at the top: an icon in a circle and a number.
eng::Text* Counter(eng::World& w, eng::GameObject* parent, const std::string& name, float anchorX, float x,
                   const std::string& icon, eng::GameObject** iconOut) {
    eng::GameObject* pill = ImageObj(w, parent, name, At(anchorX, 1, 440, 118, x, -96), "ui/pill", style::kPanel);
    eng::GameObject* iconObj = ImageObj(w, pill, "Icon", At(0, 0.5f, 118, 118, 50, 0), icon, style::kWhite);
    if (iconOut) *iconOut = iconObj;
    eng::Text* value = TextObj(w, pill, "Value", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, 0}, {50, 0}}, "0",
                               style::kCounter, style::kWhite, TextAlignment::MiddleCenter);
    value->minFontSize = style::kCounter / 2; // "999999.8B" still fits beside the icon
    return value;
}

// A floating label frame: a small pill with a text, moved beside the character.
eng::Text* FloatingLabel(eng::World& w, eng::GameObject* parent, const std::string& name, float width, float height,
                         int fontSize, Color textColor) {
    eng::GameObject* frame = ImageObj(w, parent, name, At(0.5f, 0.5f, width, height), "ui/rounded", style::kPanel);
    return TextObj(w, frame, "Text", Fill(8), "", fontSize, textColor);
}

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

void BuildMainHud(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* mainObj = Rect(w, canvas, "MainUI", Fill());
    auto* main = mainObj->AddComponent<MainUI>();
    ui.mainUI = main;
    main->pnlGameplay = Rect(w, mainObj, "Gameplay", Fill());

    // Labels that float beside the character (placed every frame).
    main->txtHigh = FloatingLabel(w, main->pnlGameplay, "HighLabel", 260, 84, style::kBody, style::kWhite);
    main->txtHighScore = FloatingLabel(w, main->pnlGameplay, "HighScoreLabel", 330, 120, style::kSmall, style::kGold);
    ui.txtPlayerName = TextObj(w, main->pnlGameplay, "PlayerName", At(0.5f, 0.5f, 600, 80), "", style::kBody, style::kWhite);
    main->highLabelOffset = {270, 0};
    main->highScoreLabelOffset = {-290, 0};
    // Below the counters (and, on the left, the rank badge), above the sell button, clear of the
    // screen's sides.
    main->highLabelArea = {{140, 1000}, {940, 1715}};
    main->highScoreLabelArea = {{175, 1000}, {905, 1510}};

    // Counters and the rank badge.
    main->txtGold = Counter(w, mainObj, "Gold", 0, 250, "ui/coin", &main->iconMoney);
    main->txtLift = Counter(w, mainObj, "Lift", 1, -250, "ui/lift", &main->iconLift);
    eng::GameObject* badge = ImageObj(w, mainObj, "RankBadge", At(0, 1, 170, 170, 115, -250), "ui/badge", style::kWhite);
    ui.txtRank = TextObj(w, badge, "Rank", Fill(), "#999", style::kBody, style::kWhite);

    // The sell button, above the lift-tool panel.
    eng::Button* sell = ButtonObj(w, mainObj, "BtnSell", At(0.5f, 0, 520, 150, 0, 800), style::kSell, style::kSellLabel,
                                  style::kButton, style::kWhite, "ui/pill");
    sell->onClick.AddListener([main] { main->SellLift(); });

    BuildLiftToolPanel(w, mainObj, ui);
    main->liftingTool = ui.liftingTool;
}

void BuildOnboarding(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* start = ImageObj(w, canvas, "StartUI", Fill(), "", style::kDim, true);
    auto* screen = start->AddComponent<OnboardingScreen>();
    ui.startUI = start;
    eng::GameObject* card = ImageObj(w, start, "Card", At(0.5f, 0.5f, 920, 900, 0, -120), "ui/rounded", style::kPanel, true);
    TextObj(w, card, "Title", At(0.5f, 1, 860, 110, 0, -100), style::kGameTitle, style::kHeading, style::kGold);
    TextObj(w, card, "Ask", At(0.5f, 1, 860, 80, 0, -210), style::kAskName, style::kBody, style::kWhite);
    eng::GameObject* fieldObj = ImageObj(w, card, "InputName", At(0.5f, 1, 760, 130, 0, -330), "ui/rounded_small",
                                         style::kWhite, true);
    auto* field = fieldObj->AddComponent<eng::InputField>();
    field->placeholder = style::kNamePlaceholder;
    field->characterLimit = kNameFieldLimit;
    TextObj(w, fieldObj, "Text", Fill(20), "", style::kBody, Color{0.1f, 0.1f, 0.2f, 1});
    screen->inputName = field;
    screen->btnBoy = ButtonObj(w, card, "BtnBoy", At(0.5f, 1, 340, 150, -190, -530), Color{0.30f, 0.55f, 1.0f, 1},
                               style::kBoy, style::kButton, style::kWhite);
    screen->btnGirl = ButtonObj(w, card, "BtnGirl", At(0.5f, 1, 340, 150, 190, -530), Color{1.0f, 0.42f, 0.70f, 1},
                                style::kGirl, style::kButton, style::kWhite);
    screen->btnBoy->onClick.AddListener([screen] { screen->SelectBoy(); });
    screen->btnGirl->onClick.AddListener([screen] { screen->SelectGirl(); });
    eng::Button* go = ButtonObj(w, card, "BtnStart", At(0.5f, 0, 700, 160, 0, 130), style::kBuy, style::kStart,
                                style::kButton, style::kWhite, "ui/pill");
    go->onClick.AddListener([screen] { screen->StartGame(); });
    start->SetActive(false);
}

} // namespace

void BuildLoadingScreen(eng::World& w) {
    eng::GameObject* root = w.CreateObject("LoadingUI");
    root->AddComponent<eng::Canvas>()->sortingOrder = 10;
    ImageObj(w, root, "Background", Fill(), "", style::kLoadingBack, true);
    TextObj(w, root, "Title", At(0.5f, 0.62f, 1000, 160), style::kGameTitle, style::kTitle, style::kGold);
    TextObj(w, root, "Tagline", At(0.5f, 0.62f, 1000, 80, 0, -120), style::kTagline, style::kBody, style::kSoftWhite);
    ImageObj(w, root, "BarBack", At(0.5f, 0.3f, 720, 56), "ui/pill", style::kBarBack);
    eng::GameObject* bar = ImageObj(w, root, "Bar", At(0.5f, 0.3f, 710, 46), "ui/pill", style::kBarFill);
    auto* screen = root->AddComponent<LoadingScreen>();
    screen->bar = bar->GetComponent<eng::Image>();
    screen->bar->fillMethod = eng::FillMethod::Horizontal;
    screen->bar->fillAmount = 0;
    screen->status = TextObj(w, root, "Status", At(0.5f, 0.3f, 1000, 300, 0, -150), style::kLoading, style::kBody,
                             style::kSoftWhite);
}

void BuildKeptScreens(eng::World& w, eng::GameObject* parent, UIManager& ui) {
    eng::GameObject* canvas = w.CreateObject("Canvas", parent);
    canvas->AddComponent<eng::Canvas>();
    BuildMainHud(w, canvas, ui);
    ui.mainUI->gameObject().SetActive(false);
    eng::GameObject* battle = Rect(w, canvas, "BattleUI", Fill());
    ui.battleUI = battle;
    ui.battleLiftTool = w.CreateObject("BattleLiftTool", battle)->AddComponent<BattleLiftTool>();
    battle->SetActive(false);
    BuildOnboarding(w, canvas, ui);
}

} // namespace scenes
