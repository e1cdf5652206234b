// setting_ui.h: the settings panel: the sound switch (music and effects), the haptic switch and
// the battery saver (30 frames a second; ui/battery_saver.h), each a track and a knob, and the exit. Flipping a switch changes and saves the setting through
// GameConfig and redraws it: the track shows the state and the knob slides right for on, left
// for off.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_fwd.h"

#include <array>
#include <string>

class SettingUI : public eng::Component {
public:
    // The knob's local x for on; off is its negative.
    static constexpr float kKnobX = 40;

    eng::Image* backgroundMusic = nullptr; // track of the sound switch
    eng::Image* iconMusic = nullptr;       // its knob
    eng::Image* backgroundHaptic = nullptr;
    eng::Image* iconHaptic = nullptr;
    eng::Image* backgroundSaver = nullptr;
    eng::Image* iconSaver = nullptr;
    // Track sprites: [0] on, [1] off.
    std::array<std::string, 2> spriteButtons{};
    // The track's colour and the word on it: [0] on, [1] off (the scene may leave the words out).
    std::array<eng::Color, 2> trackColors{eng::Color{1, 1, 1, 1}, eng::Color{1, 1, 1, 1}};
    eng::Text* txtMusicState = nullptr;
    eng::Text* txtHapticState = nullptr;
    eng::Text* txtSaverState = nullptr;
    std::array<std::string, 2> stateWords{"ON", "OFF"};
    // How far from the track's middle the word sits, on the side the knob leaves free.
    float stateWordX = kKnobX;

    // At start-up, once the settings are loaded: draws both switches, then hides the panel.
    void OnStart();
    // Controls: the three switches and the exit button.
    void ChangeMusicState();
    void ChangeHapticState();
    void ChangeBatterySaver();
    void Exit();

    void DisplayMusicState();
    void DisplayHapticState();
    void DisplayBatterySaver();

private:
    // A flip replaces the knob's slide still under way (two flips in a frame end where the second says).
    void DisplaySwitch(bool on, eng::Image* track, eng::Image* knob, eng::Text* word, eng::Tween& slide);
    eng::Tween musicSlide_, hapticSlide_, saverSlide_;
};
