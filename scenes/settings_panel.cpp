// settings_panel.cpp: the settings panel (a card over a dimmed screen with the music and haptics
// switches) and the main screen's settings button that opens it.
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/setting_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

namespace scenes {

namespace {

using eng::Color;
using eng::TextAlignment;

constexpr const char* kTitleText = "SETTINGS";
constexpr Color kSwitchOff{0.34f, 0.36f, 0.46f, 1.0f};
constexpr Color kKnob{1.0f, 1.0f, 1.0f, 1.0f};
// The switch: a 220 x 120 track whose 100 px knob sits 40 px off its middle, leaving 100 px on the
// other side for the word.
constexpr float kTrackWidth = 220, kKnobSize = 100;
constexpr float kWordWidth = kTrackWidth / 2 + SettingUI::kKnobX - kKnobSize / 2;

struct Switch {
    eng::Button* row = nullptr;
    eng::Image* track = nullptr;
    eng::Image* knob = nullptr;
    eng::Text* word = nullptr;
};

// One switch row: the whole row is the button (a thumb finds it anywhere on it), with an icon,
// a name and what it does, and the switch itself at the right.
Switch BuildSwitchRow(eng::World& w, eng::GameObject* card, const std::string& name, float y, const char* icon,
                      const char* title, const char* hint) {
    Switch s;
    s.row = ButtonObj(w, card, name, At(0.5f, 1, 840, 210, 0, y), style::kPanelLight, "", 0, style::kWhite,
                      "ui/rounded_small");
    eng::GameObject* row = &s.row->gameObject();
    ImageObj(w, row, "IconBack", At(0, 0.5f, 140, 140, 100, 0), "ui/circle", style::kIconBack);
    ImageObj(w, row, "Icon", At(0, 0.5f, 96, 96, 100, 0), icon, style::kPanel);
    TextObj(w, row, "Title", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {360, 70}, {200, 30}}, title, style::kBody,
            style::kWhite, TextAlignment::MiddleLeft);
    eng::Text* about = TextObj(w, row, "About", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {380, 60}, {200, -35}}, hint,
                               style::kMinText, style::kSoftWhite, TextAlignment::MiddleLeft);
    about->minFontSize = style::kMinText;
    s.track = ImageObj(w, row, "Track", At(1, 0.5f, kTrackWidth, 120, -150, 0), "ui/pill", style::kSell)->GetComponent<eng::Image>();
    eng::GameObject* track = &s.track->gameObject();
    s.word = TextObj(w, track, "State", At(0.5f, 0.5f, kWordWidth, 70), "", style::kSmall, style::kWhite);
    s.knob = ImageObj(w, track, "Knob", At(0.5f, 0.5f, kKnobSize, kKnobSize, SettingUI::kKnobX, 0), "ui/circle", kKnob)
                 ->GetComponent<eng::Image>();
    return s;
}

} // namespace

void BuildSettingsPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // The dimmed screen under the card takes the taps, so none reaches the stage.
    eng::GameObject* panel = ImageObj(w, canvas, "PnlSetting", Fill(), "", style::kDim, true);
    auto* setting = panel->AddComponent<SettingUI>();
    ui.settingUI = setting;
    setting->spriteButtons = {"ui/pill", "ui/pill"};
    setting->trackColors = {style::kSell, kSwitchOff};
    setting->stateWordX = kTrackWidth / 2 - kWordWidth / 2;

    eng::GameObject* card = ImageObj(w, panel, "Card", At(0.5f, 0.5f, 960, 700, 0, 60), "ui/rounded", style::kPanelCard, true);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([setting] { setting->Exit(); });

    const Switch music = BuildSwitchRow(w, card, "BtnMusic", -290, "ui/music", "MUSIC", "Music and sound effects");
    music.row->onClick.AddListener([setting] { setting->ChangeMusicState(); });
    setting->backgroundMusic = music.track;
    setting->iconMusic = music.knob;
    setting->txtMusicState = music.word;
    const Switch haptic = BuildSwitchRow(w, card, "BtnHaptic", -530, "ui/vibrate", "HAPTICS", "Vibration as you lift");
    haptic.row->onClick.AddListener([setting] { setting->ChangeHapticState(); });
    setting->backgroundHaptic = haptic.track;
    setting->iconHaptic = haptic.knob;
    setting->txtHapticState = haptic.word;

    // The card pops in and out; the dimmed screen behind it simply shows and hides.
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    panel->AddComponent<PanelFit>()->card = card->GetComponent<eng::RectTransform>();
    panel->SetActive(false);

    // The main screen's button: a gear below the lift counter, at the top right.
    if (!ui.mainUI) return;
    eng::Button* open = ButtonObj(w, &ui.mainUI->gameObject(), "BtnSetting", At(1, 1, 130, 130, -100, -240), style::kPanel,
                                  "", 0, style::kWhite, "ui/circle");
    ImageObj(w, &open->gameObject(), "Icon", At(0.5f, 0.5f, 84, 84), "ui/gear", style::kWhite);
    open->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->OpenSetting();
    });
}

} // namespace scenes
