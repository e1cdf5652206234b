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
#include <utility>
#include <vector>

namespace nrbf {

// How the writer's view holds a member of each type: numbers and texts by value, the leaderboard
// by reference (nullptr: a null array), so a save does not copy a thousand rivals.
template <class T> struct ViewMember { using type = T; };
template <> struct ViewMember<RivalBoard> { using type = const Helper::LeaderBoard*; };

// The player record as the writer takes it: the saved fields, in file order.
struct PlayerDataView {
#define TALLORDER_VIEW_MEMBER(T, member, ...) typename ViewMember<T>::type member{};
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_VIEW_MEMBER)
#undef TALLORDER_VIEW_MEMBER
};
// The view of a member's value.
template <class T> T ToView(T value) { return value; }
inline OptionalText ToView(std::string text) { return OptionalText(std::move(text)); }
inline const Helper::LeaderBoard* ToView(const RivalBoard& board) { return board ? &*board : nullptr; }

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
