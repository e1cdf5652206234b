// settings_panel.cpp: the settings panel (a card over a dimmed screen with the music, haptics and
// battery saver switches, and the export and import of the progress), the import's own small panel, and the
// main screen's settings button that opens the settings.
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/setting_ui.h"
#include "ui/transfer_ui.h"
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
    s.row = ButtonObj(w, card, name, At(0.5f, 1, 840, 170, 0, y), style::kPanelLight, "", 0, style::kWhite,
                      "ui/rounded_small");
    eng::GameObject* row = &s.row->gameObject();
    ImageObj(w, row, "IconBack", At(0, 0.5f, 140, 140, 100, 0), "ui/circle", style::kIconBack);
    ImageObj(w, row, "Icon", At(0, 0.5f, 96, 96, 100, 0), icon, style::kPanel);
    eng::Text* heading = TextObj(w, row, "Title", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {370, 70}, {200, 30}}, title,
                                 style::kBody, style::kWhite, TextAlignment::MiddleLeft);
    heading->minFontSize = style::kSmall; // a long name shrinks a little rather than wrap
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

// The import's panel: a code field, the check, then what the code holds and the question.
TransferUI* BuildTransferPanel(eng::World& w, eng::GameObject* canvas) {
    eng::GameObject* panel = ImageObj(w, canvas, "PnlTransfer", Fill(), "", style::kDim, true);
    auto* transfer = panel->AddComponent<TransferUI>();
    eng::GameObject* card = ImageObj(w, panel, "Card", At(0.5f, 0.5f, 960, 820), "ui/rounded", style::kPanelCard, true);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), "IMPORT", style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([transfer] { transfer->Exit(); });

    eng::GameObject* fieldObj =
        ImageObj(w, card, "InputCode", At(0.5f, 1, 840, 150, 0, -260), "ui/rounded_small", style::kWhite, true);
    auto* field = fieldObj->AddComponent<eng::InputField>();
    field->placeholder = "Paste a progress code";
    field->characterLimit = static_cast<int>(savecode::kMaxCodeChars);
    eng::Text* shown = TextObj(w, fieldObj, "Text", Fill(20), "", style::kSmall, Color{0.1f, 0.1f, 0.2f, 1},
                               TextAlignment::MiddleLeft);
    shown->minFontSize = style::kMinText;
    transfer->inputCode = field;
    field->onValueChanged.AddListener([transfer](const std::string& text) { transfer->OnCodeChanged(text); });

    transfer->txtMessage = TextObj(w, card, "Message", At(0.5f, 1, 840, 170, 0, -420), "", style::kBody, style::kWhite);
    transfer->txtMessage->minFontSize = style::kMinText;
    transfer->txtAsk = TextObj(w, card, "Ask", At(0.5f, 0, 840, 80, 0, 260), TransferUI::kAsk, style::kBody, style::kGold);
    transfer->btnCheck = ButtonObj(w, card, "BtnCheck", At(0.5f, 0, 520, 150, 0, 110), style::kBuy, "CHECK",
                                   style::kButton, style::kWhite, "ui/pill");
    transfer->btnCheck->onClick.AddListener([transfer] { transfer->Check(); });
    transfer->btnYes = ButtonObj(w, card, "BtnYes", At(0.5f, 0, 340, 150, -200, 110), style::kSell, "YES",
                                 style::kButton, style::kWhite, "ui/pill");
    transfer->btnYes->onClick.AddListener([transfer] { transfer->Yes(); });
    transfer->btnNo = ButtonObj(w, card, "BtnNo", At(0.5f, 0, 340, 150, 200, 110), style::kClose, "NO",
                                style::kButton, style::kWhite, "ui/pill");
    transfer->btnNo->onClick.AddListener([transfer] { transfer->No(); });

    panel->AddComponent<UIAnimation>()->content = &card->transform();
    panel->AddComponent<PanelFit>()->card = card->GetComponent<eng::RectTransform>();
    transfer->txtAsk->gameObject().SetActive(false);
    transfer->btnYes->gameObject().SetActive(false);
    transfer->btnNo->gameObject().SetActive(false);
    panel->SetActive(false);
    return transfer;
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

    eng::GameObject* card = ImageObj(w, panel, "Card", At(0.5f, 0.5f, 960, 1020), "ui/rounded", style::kPanelCard, true);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([setting] { setting->Exit(); });

    const Switch music = BuildSwitchRow(w, card, "BtnMusic", -240, "ui/music", "MUSIC", "Music and sound effects");
    music.row->onClick.AddListener([setting] { setting->ChangeMusicState(); });
    setting->backgroundMusic = music.track;
    setting->iconMusic = music.knob;
    setting->txtMusicState = music.word;
    const Switch haptic = BuildSwitchRow(w, card, "BtnHaptic", -420, "ui/vibrate", "HAPTICS", "Vibration as you lift");
    haptic.row->onClick.AddListener([setting] { setting->ChangeHapticState(); });
    setting->backgroundHaptic = haptic.track;
    setting->iconHaptic = haptic.knob;
    setting->txtHapticState = haptic.word;
    const Switch saver = BuildSwitchRow(w, card, "BtnBatterySaver", -600, "ui/battery", "BATTERY", "Saver: 30 frames a second");
    saver.row->onClick.AddListener([setting] { setting->ChangeBatterySaver(); });
    setting->backgroundSaver = saver.track;
    setting->iconSaver = saver.knob;
    setting->txtSaverState = saver.word;

    // The progress, out as one code and back in: two buttons under the switches, and a line that
    // says where the export went. The import opens its own panel over this one.
    TransferUI* transfer = BuildTransferPanel(w, canvas);
    TextObj(w, card, "Progress", At(0.5f, 1, 840, 60, 0, -740), "YOUR PROGRESS", style::kSmall, style::kSoftWhite);
    eng::Button* exportCode = ButtonObj(w, card, "BtnExport", At(0.5f, 1, 400, 130, -220, -850), style::kPanelLight,
                                        "EXPORT", style::kButtonSmall, style::kWhite, "ui/pill");
    exportCode->onClick.AddListener([transfer, setting] { transfer->Export(*setting); });
    eng::Button* importCode = ButtonObj(w, card, "BtnImport", At(0.5f, 1, 400, 130, 220, -850), style::kPanelLight,
                                        "IMPORT", style::kButtonSmall, style::kWhite, "ui/pill");
    importCode->onClick.AddListener([transfer] { transfer->Open(); });
    transfer->txtExported = TextObj(w, card, "Exported", At(0.5f, 1, 880, 90, 0, -965), "", style::kMinText,
                                    style::kSoftWhite);
    transfer->txtExported->minFontSize = style::kMinText;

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
