/*
 * Draws the settings panel's three switches and flips them. Each Change method first changes the
 * state where it is kept, then its Display method reads that state back and hands it to
 * DisplaySwitch with the switch's own widgets and tween. The drawing therefore follows the setting
 * itself, not the tap.
 */
#include "ui/setting_ui.h"

#include "core/game_config.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/battery_saver.h"
#include "ui/ui_animation.h"

void SettingUI::OnStart() {
    DisplayMusicState();
    DisplayHapticState();
    DisplayBatterySaver();
    gameObject().SetActive(false);
}

void SettingUI::ChangeMusicState() {
    if (GameConfig::Instance) GameConfig::Instance->ChangeMusicState();
    DisplayMusicState();
}

void SettingUI::ChangeHapticState() {
    if (GameConfig::Instance) GameConfig::Instance->ChangeHapticState();
    DisplayHapticState();
}

void SettingUI::ChangeBatterySaver() {
    BatterySaver::Set(!BatterySaver::On());
    DisplayBatterySaver();
}

void SettingUI::Exit() { UIAnimation::Close(gameObject()); }

void SettingUI::DisplayMusicState() {
    // Without a GameConfig the switch is drawn as on.
    const bool on = !GameConfig::Instance || GameConfig::Instance->IsMusicOn;
    DisplaySwitch(on, backgroundMusic, iconMusic, txtMusicState, musicSlide_);
}

void SettingUI::DisplayHapticState() {
    const bool on = !GameConfig::Instance || GameConfig::Instance->IsHapticOn;
    DisplaySwitch(on, backgroundHaptic, iconHaptic, txtHapticState, hapticSlide_);
}

void SettingUI::DisplayBatterySaver() {
    DisplaySwitch(BatterySaver::On(), backgroundSaver, iconSaver, txtSaverState, saverSlide_);
}

void SettingUI::DisplaySwitch(bool on, eng::Image* track, eng::Image* knob, eng::Text* word, eng::Tween& slide) {
    const size_t look = on ? 0 : 1;
    if (track) {
        track->sprite = spriteButtons[look];
        track->color = trackColors[look];
    }
    if (word) {
        word->text = stateWords[look];
        // The word sits on the side the knob leaves free.
        word->transform().localPosition.x = on ? -stateWordX : stateWordX;
    }
    if (!knob) return;
    // The old slide is stopped before the position is read, so a quick second flip starts from
    // where the knob stands and no earlier tween pulls it back.
    slide.Kill();
    eng::Transform& t = knob->transform();
    // Copied whole so that only x changes: the knob keeps its own height and depth.
    eng::Vec3 target = t.localPosition;
    target.x = on ? kKnobX : -kKnobX;
    if (!knob->gameObject().activeInHierarchy()) {
        t.localPosition = target; // nobody sees it move: it is simply there when the panel opens
        return;
    }
    // Over one frame: the knob arrives on the next frame.
    slide = world().tweens().LocalMove(t, target, world().clock().DeltaTime());
}
