/*
 * Collects the rivals at any depth below its object, starts them once, and hides them for the
 * length of a battle.
 */
#include "gameplay/ais_manager.h"

#include "battle/ai_controller.h"
#include "core/game_events.h"

namespace {
void CollectRivals(eng::GameObject& o, std::vector<AIController*>& out) {
    if (auto* ai = o.GetComponent<AIController>()) out.push_back(ai);
    for (eng::GameObject* child : o.Children()) CollectRivals(*child, out);
}
} // namespace

void AIsManager::OnStart() {
    started = true;
    ais.clear();
    for (eng::GameObject* child : gameObject().Children()) CollectRivals(*child, ais);
    for (AIController* ai : ais) ai->OnStart();
}

void AIsManager::OnEnable() { GameEvents::OnBattle.Add(this, &AIsManager::OnBattle); }

void AIsManager::OnDisable() { GameEvents::OnBattle.Remove(this, &AIsManager::OnBattle); }

void AIsManager::OnBattle(bool start) {
    for (AIController* ai : ais) {
        ai->gameObject().SetActive(!start);
        // Disabling ended the talk loop and enabling does not resume it, so Talk has to follow the
        // activation.
        if (!start) ai->Talk();
    }
}
