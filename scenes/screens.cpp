#include "scenes/screens.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/ad_card.h"
#include "scenes/ads_panels.h"
#include "scenes/hud_regions.h"
#include "scenes/hud_style.h"
#include "scenes/row_layout.h"
#include "scenes/screen_parts.h"
#include "scenes/tutorial_hand.h"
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
    // BuildLoadingScreen must set both pointers before the first Update, which uses them
    // unchecked.
    eng::Image* bar = nullptr;
    eng::Text* status = nullptr;
    void Update() override {
        const GameConfig* c = GameConfig::Instance;
        // The config may not exist yet, so null counts as no error and the bar keeps moving.
        if (c && !c->startupError.empty()) {
            status->text = "The game data is damaged and the game cannot start.\n" + c->startupError;
            status->color = style::kError;
            status->fontSize = style::kSmall;
            // Leaves the bar at its last fill while the error shows.
            return;
        }
        // The loading sequence takes a little over two seconds.
        const float t = static_cast<float>(world().clock().time) / 2.1f;
        // Clamped at full: a clock time of 1.05 gives 0.5, and 4.2 would give 2 but stays at 1.
        bar->fillAmount = t > 1 ? 1 : t;
    }
};

} // namespace

// Comes without a click listener; each panel adds its own, as the settings panel does with Exit.
eng::Button* CloseButton(eng::World& w, eng::GameObject* card) {
    return ButtonObj(w, card, "BtnClose", At(1, 1, 130, 130, -80, -80), style::kClose, "X", style::kButton,
                     style::kWhite, "ui/circle");
}

eng::Button* OpenButton(eng::World& w, eng::GameObject* mainUI, const std::string& name, float anchorX, float x,
                        eng::Color color, const std::string& icon, const std::string& label) {
    eng::Button* open = ButtonObj(w, mainUI, name, At(anchorX, 0, 170, 170, x, 830), color, "", 0, style::kWhite,
                                  "ui/rounded_small");
    ImageObj(w, &open->gameObject(), "Icon", At(0.5f, 1, 80, 80, 0, -55), icon, style::kWhite);
    eng::Text* text = TextObj(w, &open->gameObject(), "Label", At(0.5f, 0, 166, 50, 0, 38), label, style::kTiny,
                              style::kWhite);
    text->minFontSize = 28;
    return open;
}

void BuildLoadingScreen(eng::World& w) {
    eng::GameObject* root = w.CreateObject("LoadingUI");
    root->AddComponent<eng::Canvas>()->sortingOrder = 10;
    ImageObj(w, root, "Background", Fill(), "", style::kLoadingBack, true);
    TextObj(w, root, "Title", At(0.5f, 0.62f, 1000, 160), style::kGameTitle, style::kTitle, style::kGold);
    TextObj(w, root, "Tagline", At(0.5f, 0.62f, 1000, 80, 0, -120), style::kTagline, style::kBody, style::kSoftWhite);
    ImageObj(w, root, "BarBack", At(0.5f, 0.3f, 720, 56), "ui/pill", style::kBarBack);
    // Ten units smaller than its back both ways, which leaves a rim of 5 on each side.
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
    BuildTouchLayer(w, canvas); // over the stage, under every screen
    BuildMainHud(w, canvas, ui);
    ui.mainUI->gameObject().SetActive(false);
    BuildBattleScreen(w, canvas, ui);
    BuildOnboarding(w, canvas, ui);
    BuildUpgradePanel(w, canvas, ui);
    BuildBagPanel(w, canvas, ui);
    BuildLeaderBoardPanel(w, canvas, ui);
    BuildSettingsPanel(w, canvas, ui);
    BuildRewardPanel(w, &ui.mainUI->gameObject(), ui);
    BuildAdsPanels(w, canvas, ui);
    BuildTutorial(w, canvas, ui); // after the screens whose controls it points at
    BuildOfflinePanel(w, canvas, ui);
    BuildConnectionPanel(w, canvas, ui); // over every screen
    BuildSaveNotice(w, canvas);          // so is what is said of the saves
    BuildAdCard(w, canvas);              // but an advertisement covers even that
    BuildOfferPanel(w, ui);              // on the main screen, over the rest of its HUD
    BuildHudLayout(w, ui);               // once every control of the main HUD is there
}

} // namespace scenes
