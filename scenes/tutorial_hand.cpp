// tutorial_hand.cpp: the hand that guides a new player: a large white glove that taps beside the
// control it points at, with a caption saying what to do, and one target spot per step. Each spot
// lies just outside its control, on the side the hand comes from, so the hand never covers it.
#include "scenes/tutorial_hand.h"

#include "gameplay/lift_tools.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/tutorial.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

namespace scenes {

namespace {

using Step = UIHelper::StepTutorial;

constexpr float kHandSize = 220;
// The fingertip in the hand sprite, as a pivot (fractions of the image).
constexpr eng::Vec2 kFingertip{0.39f, 0.985f};
constexpr float kCaptionWidth = 480, kCaptionHeight = 100;
constexpr float kGap = 14; // between a control's edge and the fingertip

// Finger directions (degrees counter-clockwise from straight up).
constexpr float kUp = 0, kDown = 180, kRight = -90;

eng::Transform* Spot(eng::World& w, eng::GameObject* parent, const char* name, const Place& p) {
    return &Rect(w, parent, name, p)->transform();
}

} // namespace

void BuildTutorial(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    if (!ui.mainUI) return;
    eng::GameObject* mainObj = &ui.mainUI->gameObject();
    eng::GameObject* holder = w.CreateObject("Tutorial", canvas);
    auto* tutorial = holder->AddComponent<Tutorial>();
    ui.tutorial = tutorial;

    // The hand, over everything else of the main screen; it takes no taps.
    eng::GameObject* hand = Rect(w, mainObj, "TutorialHand", At(0.5f, 0.5f, 10, 10));
    eng::GameObject* ripple = ImageObj(w, hand, "Ripple", At(0.5f, 0.5f, 190, 190), "ui/circle", style::kWhite);
    eng::GameObject* pointer = ImageObj(w, hand, "Pointer", Place{{0.5f, 0.5f}, {0.5f, 0.5f}, kFingertip,
                                                                 {kHandSize, kHandSize}, {0, 0}},
                                        "ui/hand", style::kWhite);
    eng::GameObject* frame = ImageObj(w, hand, "Caption", At(0.5f, 0.5f, kCaptionWidth, kCaptionHeight), "ui/pill",
                                      style::kTutorialEdge);
    ImageObj(w, frame, "Face", Fill(6), "ui/pill", style::kTutorialCaption);
    eng::Text* caption = TextObj(w, frame, "Text", Fill(12), "", style::kBody, style::kTutorialText);
    caption->minFontSize = style::kMinText;
    tutorial->hand = &hand->transform();
    tutorial->pointer = &pointer->transform();
    tutorial->ripple = &ripple->transform();
    tutorial->rippleImage = ripple->GetComponent<eng::Image>();
    tutorial->captionFrame = &frame->transform();
    tutorial->caption = caption;

    auto set = [tutorial](Step step, eng::Transform* spot, eng::GameObject* control, Tutorial::Pose pose,
                          eng::GameObject* join = nullptr) {
        const auto i = static_cast<size_t>(step);
        tutorial->joins[i] = join;
        tutorial->HandTargets[i] = spot;
        tutorial->controls[i] = control ? control : (spot ? &spot->gameObject() : nullptr);
        tutorial->poses[i] = std::move(pose);
    };

    // The stage: the floor at the character's side, clear of its body and of the buttons; a
    // ripple shows where to tap.
    set(Step::tapToPlay, Spot(w, mainObj, "TapArea", At(0.5f, 0, 10, 10, 320, 1150)), nullptr,
        {kUp + 18, {0, 95}, style::kTutorialTap, true, 360});

    // The sell button, from its left (the spot rides on the button wherever the layout puts it).
    eng::GameObject* sell = mainObj->Find("BtnSell");
    if (sell)
        set(Step::FirstSell, Spot(w, sell, "SellSpot", At(0, 0.5f, 10, 10, -kGap, 0)), sell,
            {kRight, {-60, 150}, style::kTutorialSell, false, kCaptionWidth});

    // The buy button of the next tool, from above its price.
    LiftingTool* tool = ui.liftingTool;
    if (tool && tool->btnBuy) {
        eng::GameObject* panel = &tool->gameObject();
        set(Step::FirstBuyItem, Spot(w, panel, "BuySpot", At(0.5f, 0, 10, 10, 300, 80 + 58 + kGap)),
            &tool->btnBuy->gameObject(), {kDown, {-170, 290}, style::kTutorialBuy, false, kCaptionWidth});
    }

    // The upgrade button, from above.
    if (eng::GameObject* upgradeButton = mainObj->Find("BtnUpgrade"))
        set(Step::OpenUpgrade, Spot(w, upgradeButton, "UpgradeSpot", At(0.5f, 1, 10, 10, 0, kGap)), upgradeButton,
            {kDown, {-120, 290}, style::kTutorialOpenUpgrade, false, 400});

    // The first row's buy button in the upgrade panel, from above (clear of the row's name and
    // value on its left, and of the free button under it), a smaller hand in the narrow row; the
    // caption where the card's texts leave room. The hand joins the row, so it opens with the
    // panel.
    UpgradeUI* upgrade = ui.pnlUpgrade;
    if (upgrade && !upgrade->upgradeItems.empty() && upgrade->upgradeItems.front()->btnBuy) {
        UpgradeItem* row = upgrade->upgradeItems.front();
        eng::GameObject* buyButton = &row->btnBuy->gameObject();
        set(Step::FirstUpgrade, Spot(w, buyButton, "UpgradeBuySpot", At(0.5f, 1, 10, 10, 8, kGap)), buyButton,
            {kDown, {-240, 150}, style::kTutorialUpgrade, false, kCaptionWidth, 0.75f, 70}, &row->gameObject());
    }

    hand->SetActive(false); // until the guidance shows it
}

} // namespace scenes
