// battle_state.h: the battle's part of the script driver's state object.
#pragma once
#include "battle/ai_battle.h"
#include "battle/enemys_controller.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/model_infor.h"
#include "engine/world.h"
#include "ui/battle_ui.h"
#include "ui/ui_manager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace host {

// The index of the skin the opponent wears (the catalog's skin whose template its hat was copied
// from: a pooled hat or a copy of the skin's template on the head), or null when it wears none.
inline nlohmann::json OpponentSkin(const AIBattle& ai) {
    const GameConfig* config = GameConfig::Instance;
    const eng::GameObject* head = ai.modelInfor ? ai.modelInfor->HairPos : nullptr;
    if (!head || !config) return nullptr;
    const auto& skins = config->gameTools.models;
    for (const eng::GameObject* worn : head->Children()) {
        if (!worn->activeSelf() || worn->PendingDestroy()) continue;
        for (size_t i = 0; i < skins.size(); ++i)
            if (skins[i].prefab == worn->Name()) return i;
    }
    return nullptr;
}

// The battle panel on screen ("start", "fight", "finish", or "none"), the battle state, the clock,
// both scores, what the opponent lifts and how many of its lifts have yet to score.
inline nlohmann::json BattleStateJson(eng::World& world) {
    nlohmann::json b;
    std::string stage = "none";
    const UIManager* ui = UIManager::Instance;
    const BattleUI* screen = ui ? ui->battleUIPanel : nullptr;
    if (screen && screen->gameObject().activeInHierarchy()) {
        if (screen->startUI && screen->startUI->gameObject().activeSelf()) stage = "start";
        else if (screen->finishBattle && screen->finishBattle->gameObject().activeSelf()) stage = "finish";
        else if (screen->pnlGameplay && screen->pnlGameplay->activeSelf()) stage = "fight";
    }
    b["stage"] = stage;
    const GameManager* gm = GameManager::Instance;
    static constexpr const char* kStates[] = {"starting", "Playing", "Finish"};
    b["state"] = gm ? kStates[static_cast<int>(gm->battleState)] : "starting";
    const float t = gm ? gm->timeBattle : 0.0f;
    b["timeLeft"] = std::isfinite(t) ? static_cast<double>(t) : 0.0;
    b["player"] = gm ? gm->battleLift : 0;
    b["ai"] = gm ? gm->battleAILift : 0;
    const EnemysController* enemies = world.FindComponent<EnemysController>();
    const AIBattle* ai = enemies ? enemies->ai : nullptr;
    b["opponent"] = ai ? nlohmann::json{{"tool", ai->aiLift ? ai->aiLift->name : ""}, {"value", ai->liftValue},
                                        {"timeLift", ai->timeLift}, {"timeLiftShow", ai->timeLiftShow},
                                        {"name", ai->aiName}, {"shown", ai->gameObject().activeSelf()},
                                        {"pending", ai->PendingCount()}, {"skin", OpponentSkin(*ai)}}
                       : nlohmann::json(nullptr);
    return b;
}

} // namespace host
