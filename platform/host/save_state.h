// save_state.h: the saves' part of the script driver's state object.
#pragma once
#include "engine/date_time.h"
#include "save/save_journal.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace host {

// {ok, dirty, lastSaved, error}: whether the last save wrote everything, the files not written yet,
// the local date and time of the last save that wrote everything ("2026-12-23T10:00:31", null
// before the first) and the last failure's reason (null once saving works).
inline nlohmann::json SavingStateJson() {
    nlohmann::json s;
    s["ok"] = SaveJournal::Ok();
    s["dirty"] = SaveJournal::DirtyFiles();
    const std::optional<eng::DateTime> last = SaveJournal::LastSaved();
    if (last) {
        const eng::CivilTime t = eng::ToCivil(*last);
        s["lastSaved"] = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute,
                                     t.second);
    } else {
        s["lastSaved"] = nullptr;
    }
    const std::string& error = SaveJournal::Error();
    s["error"] = error.empty() ? nlohmann::json(nullptr) : nlohmann::json(error);
    return s;
}

} // namespace host
