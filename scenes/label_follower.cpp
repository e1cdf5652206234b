/*
 * Each late update hands the UI world positions taken from two anchor objects on the character,
 * but only in Main mode with all three singletons present.
 */
#include "scenes/label_follower.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "ui/ui_manager.h"

namespace scenes {

// Root itself is not tested, and a match deep under the first child wins over a later direct
// child.
eng::GameObject* FindDescendant(eng::GameObject& root, std::string_view name) {
    for (eng::GameObject* child : root.Children()) {
        if (child->Name() == name) return child;
        if (eng::GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

void LabelFollower::Start() {
    if (!highPos) highPos = FindDescendant(gameObject(), "HighPos");
    if (!namePos) namePos = FindDescendant(gameObject(), "NamePos");
}

void LabelFollower::LateUpdate() {
    UIManager* ui = UIManager::Instance;
    GameConfig* config = GameConfig::Instance;
    GameManager* gm = GameManager::Instance;
    if (!ui || !config || !gm || config->GetGameMode() != Helper::GameMode::Main) return;
    if (namePos) ui->UpdateTextName(namePos->transform().Position());
    if (!highPos) return;
    const eng::Vec3 root = transform().Position();
    const eng::Vec3 head = highPos->transform().Position();
    ui->UpdateHigh(head);
    // The best height stands where the head would be at that height.
    const float height = gm->CharScale(false, -1);
    const float best = config->gameData.HighScore();
    // With height 4 and best 6 the ratio is 1.5, placing the label half as high again as the head;
    // height 0 gives 1, the head itself.
    const float ratio = height > 0 ? best / height : 1.0f;
    ui->UpdateHighScore(root + (head - root) * ratio, !(height < best));
}

} // namespace scenes
