// game_manager_shared.h: what GameManager's files share: the player record, and a sound that is
// skipped when the scene has no audio manager.
#pragma once
#include "core/game_config.h"
#include "services/audio_manager.h"

namespace game_manager_shared {

inline GameData& Data() { return GameConfig::Instance->gameData; }

inline void PlaySound(const char* name) {
    if (AudioManager::Instance) AudioManager::Instance->Play(name);
}

} // namespace game_manager_shared
