// battle_screen.cpp: the battle screen (start panel, battle HUD, finish panel) and the main
// screen's battle button.
#include "gameplay/lift_tools.h"
#include "scenes/ad_button.h"
#include "scenes/hud_style.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/battle_countdown.h"
#include "ui/battle_ui.h"
#include "ui/button_battle_state.h"
#include "ui/ui_manager.h"

namespace scenes {
namespace {

// The counter component sits on the text's own object, so the pointer returned is enough to reach
// both the number and what shows it.
DisplayNumber* BigCounter(eng::World& w, eng::GameObject* parent, const std::string& name, const Place& p, eng::Color c) {
    eng::Text* t = TextObj(w, parent, name, p, "0", style::kTitle, c);
    auto* d = t->gameObject().AddComponent<DisplayNumber>();
    d->txtNumber = t;
    d->speed = 10;
    return d;
}

// One contestant's column of the start panel.
void Contestant(eng::World& w, eng::GameObject* panel, float x, const char* side, eng::Image** icon, eng::Text** lift,
                eng::Text** time, eng::Text** name) {
    *name = TextObj(w, panel, std::string(side) + "Name", At(0.5f, 0.5f, 440, 90, x, 290), "", style::kHeading, style::kWhite);
    *icon = ImageObj(w, panel, std::string(side) + "Icon", At(0.5f, 0.5f, 220, 220, x, 130), "", style::kIconBack)
                ->GetComponent<eng::Image>();
    *lift = TextObj(w, panel, std::string(side) + "Lift", At(0.5f, 0.5f, 440, 80, x, -30), "", style::kHeading, style::kGold);
    // The captions are fixed wording and are not handed back; only the name, icon, reward and time
    // reach the caller, through pointers that are written without a null check.
    TextObj(w, panel, std::string(side) + "LiftCaption", At(0.5f, 0.5f, 440, 50, x, -95), "PER LIFT", style::kSmall,
            style::kSoftWhite);
    *time = TextObj(w, panel, std::string(side) + "Time", At(0.5f, 0.5f, 440, 70, x, -150), "", style::kHeading,
                    style::kWhite);
    TextObj(w, panel, std::string(side) + "TimeCaption", At(0.5f, 0.5f, 440, 50, x, -210), "SECONDS A LIFT", style::kSmall,
            style::kSoftWhite);
}

// The player's tool along the bottom edge, a smaller copy of the main screen's: the icon, the
// name and reward per lift, the bar that fills with every lift.
BattleLiftTool* BattleToolPanel(eng::World& w, eng::GameObject* hud) {
    // The panel is 250 high and 40 above the bottom edge. Everything in it is placed from the left
    // edge, so the icon, text and bar keep their distances if the width changes.
    eng::GameObject* panel = ImageObj(w, hud, "BattleLiftTool",
                                      Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1020, 250}, {0, 40}}, "ui/rounded", style::kPanel);
    auto* tool = panel->AddComponent<BattleLiftTool>();
    ImageObj(w, panel, "ToolBack", At(0, 0.5f, 190, 190, 135, 0), "ui/circle", style::kIconBack);
    tool->imgTool = ImageObj(w, panel, "ToolIcon", At(0, 0.5f, 160, 160, 135, 0), "", style::kWhite)->GetComponent<eng::Image>();
    tool->valueTool = TextObj(w, panel, "ToolValue", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {700, 120}, {265, 38}}, "",
                              style::kBody, style::kWhite, eng::TextAlignment::MiddleLeft);
    // The trough is 705 by 50 from 265; the fill is 695 by 40 from 270 on the same centre line,
    // which leaves a rim of 5 all round. Change both together.
    ImageObj(w, panel, "ProgressBack", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {705, 50}, {265, -60}}, "ui/pill",
             style::kBarBack);
    tool->fillProcess = ImageObj(w, panel, "Progress", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {695, 40}, {270, -60}},
                                 "ui/pill", style::kBarFill)
                            ->GetComponent<eng::Image>();
    // A horizontal fill makes fillAmount the covered share of the width; at 0 the bar is empty and
    // only the trough shows.
    tool->fillProcess->fillMethod = eng::FillMethod::Horizontal;
    tool->fillProcess->fillAmount = 0;
    return tool;
}

// The start and finish panels and the fight's tool panel on the shape of the screen: along the
// bottom of an upright screen, under the two characters; at the right edge of a wide one, beside
// them. Placed again only when the screen changes shape.
class BattlePanelsLayout : public eng::Component {
public:
    struct Panel {
        eng::RectTransform* rect = nullptr;
        eng::Vec2 size{};
        float bottomY = 0; // its centre's height over the bottom edge on an upright screen
        bool wideAtBottom = false; // on a wide screen: in the bottom right corner, not halfway up
    };
    Panel panels[3];

    void Update() override {
        const eng::Rect visible = world().ui().VisibleCanvas();
        if (visible == shapedFor_) return;
        shapedFor_ = visible;
        const bool wide = visible.Size().x > visible.Size().y;
        for (const Panel& p : panels) {
            if (!p.rect) continue;
            if (wide && p.wideAtBottom)
                p.rect->SetKeepingChildren({1, 0}, {1, 0}, {0.5f, 0.5f}, p.size, {-(p.size.x / 2 + kSideMargin), p.bottomY});
            else if (wide)
                p.rect->SetKeepingChildren({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, p.size, {-(p.size.x / 2 + kSideMargin), 0});
            else p.rect->SetKeepingChildren({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, p.size, {0, p.bottomY});
        }
    }

private:
    static constexpr float kSideMargin = 40;
    eng::Rect shapedFor_{};
};

} // namespace

void BuildBattleScreen(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* battle = Rect(w, canvas, "BattleUI", Fill());
    ui.battleUI = battle;
    auto* root = battle->AddComponent<BattleUI>();
    ui.battleUIPanel = root;

    // Start panel.
    // The lower half: the two characters stay in sight above it.
    eng::GameObject* start = ImageObj(w, battle, "StartBattle", At(0.5f, 0, 1000, 960, 0, 500), "ui/rounded", style::kPanel, true);
    auto* startUI = start->AddComponent<StartBattleUI>();
    root->startUI = startUI;
    TextObj(w, start, "Title", At(0.5f, 1, 900, 120, 0, -80), "BATTLE", style::kTitle, style::kGold);
    Contestant(w, start, -240, "Player", &startUI->liftIcon, &startUI->txtLift, &startUI->txtTimeLift, &startUI->txtPlayerName);
    Contestant(w, start, 240, "AI", &startUI->liftIconAI, &startUI->txtLiftAI, &startUI->txtTimeLiftAI, &startUI->txtAIName);
    TextObj(w, start, "Versus", At(0.5f, 0.5f, 160, 120, 0, 130), "VS", style::kHeading, style::kWhite);
    eng::Button* fight = ButtonObj(w, start, "BtnFight", At(0.5f, 0, 520, 140, 0, 175), style::kBuy, "FIGHT!", style::kButton,
                                   style::kWhite, "ui/pill");
    fight->onClick.AddListener([root] { root->Fight(); });
    eng::Button* back = ButtonObj(w, start, "BtnBack", At(0.5f, 0, 360, 100, 0, 50), style::kPanelLight, "BACK",
                                  style::kButtonSmall, style::kWhite, "ui/pill");
    back->onClick.AddListener([root] { root->Back(); });

    // Battle HUD: both scores and the clock along the top edge, clear of both characters.
    eng::GameObject* hud = Rect(w, battle, "Gameplay", Fill());
    root->pnlGameplay = hud;
    auto* play = hud->AddComponent<GameplayBattle>();
    TextObj(w, hud, "PlayerLabel", At(0, 1, 360, 60, 220, -100), "YOU", style::kBody, style::kSoftWhite);
    TextObj(w, hud, "AILabel", At(1, 1, 360, 60, -220, -100), "RIVAL", style::kBody, style::kSoftWhite);
    play->playerLift = BigCounter(w, hud, "PlayerLift", At(0, 1, 400, 140, 220, -190), style::kGold);
    play->aiLift = BigCounter(w, hud, "AILift", At(1, 1, 400, 140, -220, -190), style::kGold);
    play->timeBattle = BigCounter(w, hud, "Time", At(0.5f, 1, 240, 160, 0, -150), style::kWhite);
    play->timeBattle->currentNumber = 25;
    play->pnlTapToStart = &TextObj(w, hud, "TapToStart", At(0.5f, 0.5f, 900, 140, 0, -200), "TAP TO START!", style::kHeading,
                                  style::kWhite)
        ->gameObject();
    // The count-down, large, just above the prompt to tap.
    auto* countdown = hud->AddComponent<BattleCountdown>();
    countdown->label = TextObj(w, hud, "Countdown", At(0.5f, 0.5f, 600, 260, 0, 20), "", 2 * style::kTitle, style::kGold);
    countdown->label->gameObject().SetActive(false);
    ui.battleLiftTool = BattleToolPanel(w, hud);
    root->liftTool = ui.battleLiftTool;

    // Finish panel: the lower half, under the two characters.
    eng::GameObject* finish = ImageObj(w, battle, "FinishBattle", At(0.5f, 0, 1000, 900, 0, 510), "ui/rounded", style::kPanel, true);
    auto* fin = finish->AddComponent<FinishBattle>();
    root->finishBattle = fin;
    fin->icons = {"ui/lift", "ui/lift"};
    // The result's picture at the head of the card (a gold cup, or a white flag), and the lift
    // points' mark beside the amount.
    fin->titleIcons = {"ui/title_win", "ui/title_loss"};
    fin->title = ImageObj(w, finish, "Title", At(0.5f, 1, 230, 230, 0, -140), "", style::kWhite)->GetComponent<eng::Image>();
    fin->icon = ImageObj(w, finish, "Icon", At(0.5f, 0.5f, 120, 120, -340, 20), "", style::kWhite)->GetComponent<eng::Image>();
    fin->txtDescriptions = TextObj(w, finish, "Descriptions", At(0.5f, 0.5f, 900, 90, 0, 140), "", style::kHeading, style::kWhite);
    fin->txtLift = TextObj(w, finish, "Lift", At(0.5f, 0.5f, 520, 140, 0, 20), "", style::kTitle, style::kGold);
    fin->btnRewardAds = ButtonObj(w, finish, "BtnRewardAds", At(0.5f, 0, 720, 160, 0, 300), style::kAds, "", style::kButton,
                                  style::kWhite, "ui/pill");
    TextObj(w, &fin->btnRewardAds->gameObject(), "Caption", At(0.5f, 0.5f, 640, 50, 0, 38), "WATCH AD FOR x2", style::kSmall,
            style::kSoftWhite);
    fin->txtX2Reward = TextObj(w, &fin->btnRewardAds->gameObject(), "Label", At(0.5f, 0.5f, 640, 80, 0, -22), "",
                               style::kButton, style::kWhite);
    fin->btnRewardAds->onClick.AddListener([fin] { fin->WatchAds(); });
    NeedsRewardedAd(w, fin->btnRewardAds);
    fin->btnTryAgain = ButtonObj(w, finish, "BtnTryAgain", At(0.5f, 0, 720, 160, 0, 300), style::kBuy, "RETRY",
                                 style::kButton, style::kWhite, "ui/pill");
    fin->btnTryAgain->onClick.AddListener([fin] { fin->Retry(); });
    // Retrying goes back to the start panel of a new battle.
    fin->btnTryAgain->onClick.AddListener([fin] { fin->StartAgain(); });
    fin->btnBack = ButtonObj(w, finish, "BtnBack", At(0.5f, 0, 720, 150, 0, 110), style::kSell, "COLLECT", style::kButton,
                             style::kWhite, "ui/pill");
    fin->txtBack = fin->btnBack->gameObject().GetComponentInChildren<eng::Text>();
    fin->btnBack->onClick.AddListener([fin] { fin->Back(); });

    auto* layout = battle->AddComponent<BattlePanelsLayout>();
    layout->panels[0] = {start->GetComponent<eng::RectTransform>(), {1000, 960}, 500};
    layout->panels[1] = {finish->GetComponent<eng::RectTransform>(), {1000, 900}, 510};
    layout->panels[2] = {ui.battleLiftTool->gameObject().GetComponent<eng::RectTransform>(), {1020, 250}, 165, true};

    battle->SetActive(false);
}

// The button's look is left to ButtonBattleState, which is given the icon, its two pictures and
// the lock mark, and is what the hub keeps.
void BuildBattleButton(eng::World& w, eng::GameObject* parent, UIManager& ui) {
    eng::Button* b = ButtonObj(w, parent, "BtnBattle", At(1, 1, 200, 200, -130, -450), style::kBadge, "", style::kButtonSmall,
                               style::kWhite);
    auto* state = b->gameObject().AddComponent<ButtonBattleState>();
    // Two pictures by position, the same one for now, so the icon looks alike whichever entry is
    // used.
    state->icons = {"ui/lift", "ui/lift"};
    state->icon = ImageObj(w, &b->gameObject(), "Icon", At(0.5f, 0.5f, 120, 120, 0, 20), "ui/lift", style::kWhite)
                      ->GetComponent<eng::Image>();
    TextObj(w, &b->gameObject(), "Label", At(0.5f, 0, 200, 60, 0, 30), "BATTLE", style::kSmall, style::kWhite);
    state->lockIcon = &TextObj(w, &b->gameObject(), "Lock", At(1, 1, 80, 80, -20, -20), "LOCK", style::kMinText, style::kGold)
        ->gameObject();
    // Looks the manager up at each press instead of capturing the hub passed in; with no manager
    // the press is ignored.
    b->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->Battle();
    });
    ui.btnBattle = state;
    // Starts hidden and must be switched on through the state component stored in the hub.
    b->gameObject().SetActive(false);
}

} // namespace scenes
