// touch_controls.h: the game's touch-input description, one action map "Touch" with three
// actions: the first and second finger positions (values, screen pixels) and the second finger's
// contact (a button whose start is the second finger going down and whose cancellation is it
// lifting). The pinch zoom reads it; it is read from the engine's per-frame input.
#pragma once
#include "engine/input.h"
#include "engine/math.h"

#include <functional>
#include <string>
#include <vector>

class TouchControls {
public:
    enum class ActionKind { Value, Button };

    class InputAction {
    public:
        InputAction(std::string name, ActionKind kind, bool initialStateCheck)
            : name_(std::move(name)), kind_(kind), initialStateCheck_(initialStateCheck) {}
        const std::string& name() const { return name_; }
        ActionKind kind() const { return kind_; }
        // Whether enabling the map reads the action's current state into it.
        bool initialStateCheck() const { return initialStateCheck_; }
        // Value actions: the current 2D value.
        eng::Vec2 ReadValue() const { return value_; }
        // Button actions: pressed now.
        bool IsPressed() const { return pressed_; }
        // Callbacks of a button: started (press) and canceled (release).
        std::vector<std::function<void()>> started;
        std::vector<std::function<void()>> canceled;

    private:
        friend class TouchControls;
        std::string name_;
        ActionKind kind_;
        bool initialStateCheck_;
        eng::Vec2 value_{};
        bool pressed_ = false;
    };

    TouchControls();

    const std::string& mapName() const { return mapName_; }
    InputAction PrimaryFingerPosition;
    InputAction SecondaryFingerPosition;
    InputAction SecondaryTouchContact;

    // While enabled the actions follow the input; enabling reads the current state into the
    // actions that ask for it (the two positions), without firing the contact's start.
    void Enable(const eng::Input& input);
    void Disable();
    bool enabled() const { return enabled_; }
    // Called once a frame by the owner with the frame's input.
    void Update(const eng::Input& input);

private:
    std::string mapName_ = "Touch";
    bool enabled_ = false;
};
