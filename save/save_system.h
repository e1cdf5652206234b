// save_system.h: the game's save files, one record per file in the private storage folder.
//
// A save is checked first: a file that the game's own reader would refuse (larger than
// nrbf::kMaxSaveBytes, or not reading back as its record) is not written, with one log line, so
// the file in the storage is never replaced by one the next start cannot read. The storage service
// (eng::Storage) then replaces the file whole: it always holds either the previous save or the new
// one, never half of each, even when the game is killed mid-save. A save that fails says whether
// an earlier save is kept. Temporary files left by saves that never finished are removed once,
// when start-up first reads the saves.
//
// Only a plain file is read back. A file that is there but cannot be read now (no permission, a
// symbolic link) is left exactly where it is: the player is told, and the storage writes nothing
// while it cannot be read, so the game plays without saving until a later start reads it. What was
// read and is damaged (a damaged stream, another record or a null root), or what can never be a
// save (a folder, a pipe or a device at its name), is moved aside by the storage under its name
// plus ".damaged" (".damaged.1", ".2", ... when that is taken: an earlier damaged copy is never
// replaced) before the game goes on with its defaults, so the next save cannot destroy what may be
// the player's only copy of their progress.
//
// Depends on the engine's services (the storage) and log, and the MS-NRBF reader and writer; no
// file system call is made here.
#pragma once
#include "core/game_data.h"
#include "engine/date_time.h"
#include "engine/services.h"
#include "save/nrbf_writer.h"
#include "save/save_records.h"

#include <cstddef>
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
    static constexpr std::string_view kDamagedSuffix = eng::Storage::kDamagedSuffix;
    // A file's new content is written to its name, this mark and kTemporaryLetters random letters
    // or digits, then renamed over it.
    static constexpr std::string_view kTemporaryMark = eng::Storage::kTemporaryMark;
    static constexpr size_t kTemporaryLetters = eng::Storage::kTemporaryLetters;
    // The one fixed temporary name (the file's name plus this) that older builds used.
    static constexpr std::string_view kOldTemporarySuffix = eng::Storage::kOldTemporarySuffix;

    // The player record: lift points, gold, levels, height score, gender, name (Name(), so a blank
    // name is saved as "Player"), the leaderboard and the tutorial step.
    static void SavePlayer(const GameData& gameData);
    // Ownership of every lift tool and skin, in catalog order.
    static void SaveProducts(const std::vector<LiftToolData>& liftTools,
                             const std::vector<ModelData>& models);
    // The same, but nothing is written when the ownership on the disk is already this one.
    static void SaveProductsIfChanged(const std::vector<LiftToolData>& liftTools,
                                      const std::vector<ModelData>& models);
    static void SaveTimeOffline(eng::DateTime timeOffline);
    static void SaveStartSessionDay(eng::DateTime lateDate, int32_t dayPlay);
    static void SaveSettingsData(bool isMusicOn, bool isHapticOn);

    // Each answers the saved record, or nothing when there is no file ("save file not found in" and
    // the path go to the debug log) or when the file cannot be read, holds another record or a null
    // root (it is then moved aside, with a debug-log line saying why and where to).
    static std::optional<PlayerData> LoadData();
    static std::optional<ProductData> LoadProducts();
    static std::optional<OfflineData> LoadTimeOffline();
    static std::optional<StartSessionDay> LoadStartSessionDay();
    static std::optional<SettingsData> LoadSettingsData();

    // Removes what saves killed before their rename left behind: the temporary files of the five
    // save files (and the fixed temporary names of older builds), plain files only; nothing else in
    // the folder is touched. Answers how many were removed (one log line when any). Start-up calls
    // it once, before it reads the saves.
    static int RemoveStaleTemporaryFiles();

    // What start-up does before it reads the saves: when another game holds the folder, says so
    // (the player is told this game plays without saving) and touches nothing; otherwise removes
    // stale temporary files and puts the newest good backup over a damaged set (save_backups.h),
    // telling the player from when the restored progress is.
    static void PrepareForLoading();

    // What SavePlayer hands to the writer: every saved field as its accessor answers it (so a
    // blank name is "Player"), the leaderboard by reference (it is not copied).
    static nrbf::PlayerDataView PlayerView(const GameData& gameData);

    // The full path of a save file: the storage path text followed directly by the file name.
    static std::string PathOf(std::string_view fileName);
    // The assembly name this build writes into its save files.
    static std::string_view AssemblyName();
};
