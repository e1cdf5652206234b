// ui_animation.h: the pop-in and pop-out of a panel. Opening a panel shows its object, then
// ShowUI(true) grows its content from a tenth of its size past full size and settles it; closing
// shrinks the content back and hides the whole panel when it is small. A panel coming plays
// "PanelOpen", one going "PanelClose", once each however often it is popped on the way.
#pragma once
#include "engine/object.h"

class UIAnimation : public eng::Copyable<UIAnimation> {
public:
    // The part of the panel that is scaled (the panel's own object when the scene sets none).
    eng::Transform* content = nullptr;

    static constexpr float kSmallScale = 0.1f;
    static constexpr float kOvershootScale = 1.2f;
    static constexpr float kGrowSeconds = 0.15f;   // to the overshoot, in-out flash
    static constexpr float kSettleSeconds = 0.1f;  // back to full size, linear
    static constexpr float kShrinkSeconds = 0.15f; // to the small scale, in-out flash

    void ShowUI(bool show);
    // Opening as the screens do it: shows the panel's object, then pops it in.
    void Open();
    // Closing a panel as the screens do it: pops it out when it has this animation and is shown,
    // else hides it at once.
    static void Close(eng::GameObject& panel);

    void RemapReferences(const eng::CloneMap& map) override;
    void OnDisable() override;

private:
    eng::Transform& Content() const;
    bool open_ = false; // popped in and not popped out or hidden since
};
