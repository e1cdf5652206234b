// offline_state.h: the welcome-back panel's part of the script driver's state object.
#pragma once
#include "engine/ui.h"
#include "ui/offline_ui.h"
#include "ui/ui_manager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace host {

// While the panel is shown: the time away it shows ("hh:mm:ss" and in seconds, 0 for a clock set
// back), the amount it offers and whether it was paid. Null while it is closed.
inline nlohmann::json OfflineStateJson() {
    const OfflineUI* panel = UIManager::Instance ? UIManager::Instance->offlineUI : nullptr;
    if (!panel || !panel->gameObject().activeInHierarchy()) return nullptr;
    std::string title = panel->txtitle ? panel->txtitle->text : "";
    const size_t lineBreak = title.rfind('\n');
    return {{"span", lineBreak == std::string::npos ? title : title.substr(lineBreak + 1)},
            {"seconds", panel->SpanSeconds()},
            {"amount", panel->OfflineValue},
            {"paid", panel->Paid()}};
}

} // namespace host
