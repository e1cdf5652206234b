// save_system.h: the game's save files, one record per file in the private storage folder.
//
// A save is written to a temporary file beside the real one, flushed to the disk and then renamed
// over it, so a file always holds either the previous save or the new one, never half of each. A
// file that is there but cannot be read is moved aside under its name plus ".damaged" (replacing an
// older one) before the game goes on with its defaults, so the next save cannot destroy what may be
// the player's only copy of their progress.
#pragma once
#include "core/game_data.h"
#include "engine/date_time.h"
#include "save/nrbf_writer.h"
#include "save/save_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SaveSystem {
  public:
    // The file names, in the storage folder.
    static constexpr std::string_view kPlayerFile = "lamb.fun";
    static constexpr std::string_view kProductsFile = "products.fun";
    static constexpr std::string_view kTimeOfflineFile = "timeOffline.fun";
    static constexpr std::string_view kStartSessionDayFile = "StartSessionDay.fun";
    static constexpr std::string_view kSettingsFile = "SettingsData.fun";
    // Added to the name of a file that could not be read when it is moved aside.
    static constexpr std::string_view kDamagedSuffix = ".damaged";
    // Added to the name of a file while its new content is being written.
    static constexpr std::string_view kTemporarySuffix = ".tmp";

    // The player record: lift points, gold, levels, height score, gender, name (Name(), so a blank
    // name is saved as "Player"), the leaderboard and the tutorial step.
    static void SavePlayer(const GameData& gameData);
    // Ownership of every lift tool and skin, in catalog order.
    static void SaveProducts(const std::vector<LiftToolData>& liftTools,
                             const std::vector<ModelData>& models);
    static void SaveTimeOffline(eng::DateTime timeOffline);
    static void SaveStartSessionDay(eng::DateTime lateDate, int32_t dayPlay);
    static void SaveSettingsData(bool isMusicOn, bool isHapticOn);

    // Each answers the saved record, or nothing when there is no file ("save file not found in" and
    // the path go to the debug log), when the file holds another record, or when it cannot be read
    // (it is then moved aside, with a debug-log line saying why and where to).
    static std::optional<PlayerData> LoadData();
    static std::optional<ProductData> LoadProducts();
    static std::optional<OfflineData> LoadTimeOffline();
    static std::optional<StartSessionDay> LoadStartSessionDay();
    static std::optional<SettingsData> LoadSettingsData();

    // What SavePlayer hands to the writer: every saved field as its accessor answers it (so a
    // blank name is "Player"), the leaderboard by reference (it is not copied).
    static nrbf::PlayerDataView PlayerView(const GameData& gameData);

    // The full path of a save file: the storage path text followed directly by the file name.
    static std::string PathOf(std::string_view fileName);
    // The assembly name this build writes into its save files.
    static std::string_view AssemblyName();
};
