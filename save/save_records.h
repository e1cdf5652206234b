// save_records.h: the five records the game keeps in its save files, one record per file.
// Members are declared in the order they are written to the file; their names are the member
// names carried in the file, so renaming or reordering one makes old saves unreadable.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "core/player_fields.h"
#include "engine/date_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The player's progress ("lamb.fun"): the saved fields of the player record, in file order.
struct PlayerData {
#define TALLORDER_RECORD_MEMBER(type, member, ...) type member{};
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_RECORD_MEMBER)
#undef TALLORDER_RECORD_MEMBER

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

// Ownership of one lift tool, in catalog order.
struct LiftToolData {
    std::optional<std::string> name;
    bool Owned = false;
    bool Using = false;

    LiftToolData() = default;
    LiftToolData(std::optional<std::string> toolName, bool owned, bool inUse)
        : name(std::move(toolName)), Owned(owned), Using(inUse) {}
    friend bool operator==(const LiftToolData&, const LiftToolData&) = default;
};

// Ownership of one skin, in catalog order.
struct ModelData {
    std::optional<std::string> name;
    bool Owned = false;
    bool Using = false;

    ModelData() = default;
    ModelData(std::optional<std::string> modelName, bool owned, bool inUse)
        : name(std::move(modelName)), Owned(owned), Using(inUse) {}
    friend bool operator==(const ModelData&, const ModelData&) = default;
};

// Ownership of every lift tool and skin ("products.fun").
struct ProductData {
    std::optional<std::vector<LiftToolData>> LiftTools;
    std::optional<std::vector<ModelData>> Models;

    friend bool operator==(const ProductData&, const ProductData&) = default;
};

// The local date and time at which the game was last paused ("timeOffline.fun").
struct OfflineData {
    eng::DateTime timeOffline;

    OfflineData() = default;
    explicit OfflineData(eng::DateTime time) : timeOffline(time) {}
    friend bool operator==(const OfflineData&, const OfflineData&) = default;
};

// The day of the last session and the count of days played ("StartSessionDay.fun").
struct StartSessionDay {
    eng::DateTime lateDate;
    int32_t dayPlay = 0;

    StartSessionDay() = default;
    StartSessionDay(eng::DateTime newDate, int32_t days) : lateDate(newDate), dayPlay(days) {}
    friend bool operator==(const StartSessionDay&, const StartSessionDay&) = default;
};

// The music and haptics switches ("SettingsData.fun").
struct SettingsData {
    bool isMusicOn = false;
    bool isHapticOn = false;

    SettingsData() = default;
    SettingsData(bool musicOn, bool hapticOn) : isMusicOn(musicOn), isHapticOn(hapticOn) {}
    friend bool operator==(const SettingsData&, const SettingsData&) = default;
};
