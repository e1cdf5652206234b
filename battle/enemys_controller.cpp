/*
 * Keeps at most one battle opponent, made from the prefab on the first start event. The end of a
 * battle only hides it, so the next start can show it again, while the finish event destroys it
 * and makes the following start create a new one.
 */
#include "battle/enemys_controller.h"

#include "battle/ai_battle.h"
#include "core/game_events.h"
#include "engine/world.h"

void EnemysController::OnEnable() {
    GameEvents::OnCreateEnemy.Add(this, &EnemysController::StartBattle);
    GameEvents::OnBattle.Add(this, &EnemysController::OnBattle);
    GameEvents::OnFinishBattle.Add(this, &EnemysController::OnFinishBattle);
}

void EnemysController::OnDisable() {
    GameEvents::OnCreateEnemy.Remove(this, &EnemysController::StartBattle);
    GameEvents::OnBattle.Remove(this, &EnemysController::OnBattle);
    GameEvents::OnFinishBattle.Remove(this, &EnemysController::OnFinishBattle);
}

void EnemysController::StartBattle() {
    if (!ai) {
        if (aiPrefab) {
            eng::GameObject* copy = world().Instantiate(aiPrefab->gameObject(), &gameObject());
            copy->SetActive(true);
            ai = copy->GetComponent<AIBattle>();
            if (ai) ai->InitAI();
        }
    } else {
        ai->gameObject().SetActive(true);
        // A reused opponent keeps its tool, timing and name; they are only announced to the UI
        // again.
        ai->DisplayBattleUI();
    }
    if (camRender) camRender->SetActive(true);
}

void EnemysController::OnBattle(bool start) {
    if (start || !ai) return;
    ai->gameObject().SetActive(false);
    if (camRender) camRender->SetActive(false);
}

void EnemysController::OnFinishBattle() {
    if (!ai) return;
    world().Destroy(&ai->gameObject());
    // StartBattle tests this pointer to choose between creating and reusing, so it must not
    // outlive the object.
    ai = nullptr;
}
