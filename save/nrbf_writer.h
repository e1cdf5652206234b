// nrbf_writer.h: writes the save records as MS-NRBF streams, byte for byte as the platform's binary
// object serialiser writes them: same records, same object ids, each class's member list written once
// and each repeated text written once and referenced afterwards. Texts are matched by value (the
// platform matches string objects; in the game equal rival names are one string from the names
// list, so both give the same file). A text that is not well-formed UTF-8 is written with U+FFFD in
// place of its malformed bytes (one log line), since the reader refuses such a text.
#pragma once
#include "save/save_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

// The player record without owning its parts, so a save does not copy the leaderboard.
struct PlayerDataView {
    int64_t lift = 0;
    int64_t gold = 0;
    int32_t levelLift = 0;
    int32_t levelEarning = 0;
    int32_t levelOfflineIncomes = 0;
    float highScore = 0;
    Helper::Gender gender = Helper::Gender::Boy;
    const std::string* name = nullptr;                                        // nullptr: null
    const std::vector<Helper::LeaderBoardInfor>* leaderBoardScores = nullptr; // nullptr: null
    UIHelper::StepTutorial tutorialShowing = UIHelper::StepTutorial::tapToPlay;
};
PlayerDataView ViewOf(const PlayerData& data);

// The ownership record without owning its lists (nullptr: a null array).
struct ProductDataView {
    const std::vector<LiftToolData>* LiftTools = nullptr;
    const std::vector<ModelData>* Models = nullptr;
};

// Each returns the whole file. assemblyName is the simple name of the game's assembly, written into
// the library record as "<assemblyName>, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string Write(const PlayerDataView& data, std::string_view assemblyName);
std::string Write(const PlayerData& data, std::string_view assemblyName);
std::string Write(const ProductDataView& data, std::string_view assemblyName);
std::string Write(const ProductData& data, std::string_view assemblyName);
std::string Write(const OfflineData& data, std::string_view assemblyName);
std::string Write(const StartSessionDay& data, std::string_view assemblyName);
std::string Write(const SettingsData& data, std::string_view assemblyName);

} // namespace nrbf
