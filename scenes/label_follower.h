// label_follower.h: keeps the main screen's floating labels beside the player character every
// frame: the name above its head, the height label at its head, the high-score label at the
// height of the best score. (The character controller takes this duty over later.)
#pragma once
#include "engine/object.h"

namespace scenes {

class LabelFollower : public eng::Component {
public:
    // Anchors on the character, found by name below this object when the scene starts.
    eng::GameObject* highPos = nullptr;
    eng::GameObject* namePos = nullptr;

    void Start() override;
    void LateUpdate() override;
};

// The first object called `name` in the subtree of `root` (depth first), or nullptr.
eng::GameObject* FindDescendant(eng::GameObject& root, std::string_view name);

} // namespace scenes
