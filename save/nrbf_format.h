// nrbf_format.h: the codes of the MS-NRBF binary object format and the exact layout of every class a
// save file may hold. The writer builds its class records from these tables and the reader accepts
// a class record only when it matches its table entry member for member.
#pragma once
#include "core/player_fields.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0, // not a primitive member
    Boolean = 1,
    Int32 = 8,
    Int64 = 9,
    Single = 11,
    DateTime = 13,
};

enum class BinaryArrayType : uint8_t { Single = 0 };

// The stream header every file starts with: root object 1, header id -1, format version 1.0.
inline constexpr int32_t kRootId = 1;
inline constexpr int32_t kHeaderId = -1;
inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;
// The game's library record: id 2, "<assembly>" followed by this.
inline constexpr int32_t kLibraryId = 2;
inline constexpr std::string_view kLibraryNameSuffix =
    ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A date and time is stored as one 64-bit value: ticks in the low 62 bits, kind in the top two.
inline constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
inline constexpr int kKindShift = 62;

// Every class a save may hold. The first five are the records that may stand at the root.
enum class SaveClass : uint8_t {
    PlayerData,
    ProductData,
    OfflineData,
    StartSessionDay,
    SettingsData,
    LiftToolData,
    ModelData,
    Gender,
    StepTutorial,
    LeaderBoardInfor,
};
inline constexpr size_t kSaveClassCount = 10;
inline constexpr size_t kRootClassCount = 5;

// How a member's value is stored.
enum class MemberKind : uint8_t {
    Primitive, // written in place; see PrimitiveType
    String,    // a string record, a reference to one, or null
    Enum,      // a boxed enumeration written in place (class of `target`, member value__)
    Array,     // a reference to an array of `target` objects, or null
};

struct MemberLayout {
    std::string_view name;
    MemberKind kind;
    PrimitiveType primitive;   // for Primitive members
    SaveClass target;          // for Enum and Array members
    std::string_view typeName; // class name written in the member's type information (Enum, Array)
};

struct ClassLayout {
    std::string_view name;
    bool valueType; // written in place with a negative id (enumerations, the leaderboard entry)
    const MemberLayout* members;
    size_t memberCount;
};

// How a member of each C++ type of the player record is stored.
template <class T> struct MemberOf;
template <> struct MemberOf<int64_t> {
    static constexpr MemberLayout Named(std::string_view n) { return {n, MemberKind::Primitive, PrimitiveType::Int64, {}, {}}; }
};
template <> struct MemberOf<int32_t> {
    static constexpr MemberLayout Named(std::string_view n) { return {n, MemberKind::Primitive, PrimitiveType::Int32, {}, {}}; }
};
template <> struct MemberOf<float> {
    static constexpr MemberLayout Named(std::string_view n) { return {n, MemberKind::Primitive, PrimitiveType::Single, {}, {}}; }
};
template <> struct MemberOf<bool> {
    static constexpr MemberLayout Named(std::string_view n) { return {n, MemberKind::Primitive, PrimitiveType::Boolean, {}, {}}; }
};
template <> struct MemberOf<OptionalText> {
    static constexpr MemberLayout Named(std::string_view n) { return {n, MemberKind::String, PrimitiveType::None, {}, {}}; }
};
template <> struct MemberOf<Helper::Gender> {
    static constexpr MemberLayout Named(std::string_view n) {
        return {n, MemberKind::Enum, PrimitiveType::None, SaveClass::Gender, "Helper.Gender"};
    }
};
template <> struct MemberOf<UIHelper::StepTutorial> {
    static constexpr MemberLayout Named(std::string_view n) {
        return {n, MemberKind::Enum, PrimitiveType::None, SaveClass::StepTutorial, "UIHelper.StepTutorial"};
    }
};
template <> struct MemberOf<RivalBoard> {
    static constexpr MemberLayout Named(std::string_view n) {
        return {n, MemberKind::Array, PrimitiveType::None, SaveClass::LeaderBoardInfor, "Helper.LeaderBoardInfor[]"};
    }
};

namespace layout {
inline constexpr MemberLayout kPlayerData[] = {
#define TALLORDER_LAYOUT_MEMBER(type, member, ...) MemberOf<type>::Named(#member),
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_LAYOUT_MEMBER)
#undef TALLORDER_LAYOUT_MEMBER
};
inline constexpr MemberLayout kProductData[] = {
    {"LiftTools", MemberKind::Array, PrimitiveType::None, SaveClass::LiftToolData, "LiftToolData[]"},
    {"Models", MemberKind::Array, PrimitiveType::None, SaveClass::ModelData, "ModelData[]"},
};
inline constexpr MemberLayout kOfflineData[] = {
    {"timeOffline", MemberKind::Primitive, PrimitiveType::DateTime, {}, {}},
};
inline constexpr MemberLayout kStartSessionDay[] = {
    {"lateDate", MemberKind::Primitive, PrimitiveType::DateTime, {}, {}},
    {"dayPlay", MemberKind::Primitive, PrimitiveType::Int32, {}, {}},
};
inline constexpr MemberLayout kSettingsData[] = {
    {"isMusicOn", MemberKind::Primitive, PrimitiveType::Boolean, {}, {}},
    {"isHapticOn", MemberKind::Primitive, PrimitiveType::Boolean, {}, {}},
};
// LiftToolData and ModelData share this layout.
inline constexpr MemberLayout kOwnership[] = {
    {"name", MemberKind::String, PrimitiveType::None, {}, {}},
    {"Owned", MemberKind::Primitive, PrimitiveType::Boolean, {}, {}},
    {"Using", MemberKind::Primitive, PrimitiveType::Boolean, {}, {}},
};
inline constexpr MemberLayout kEnum[] = {
    {"value__", MemberKind::Primitive, PrimitiveType::Int32, {}, {}},
};
inline constexpr MemberLayout kLeaderBoardInfor[] = {
    {"IndexCountry", MemberKind::Primitive, PrimitiveType::Int32, {}, {}},
    {"Name", MemberKind::String, PrimitiveType::None, {}, {}},
    {"High", MemberKind::Primitive, PrimitiveType::Single, {}, {}},
};

template <size_t N>
constexpr ClassLayout Make(std::string_view name, bool valueType, const MemberLayout (&m)[N]) {
    return ClassLayout{name, valueType, m, N};
}
} // namespace layout

// Indexed by SaveClass.
inline constexpr ClassLayout kClasses[kSaveClassCount] = {
    layout::Make("PlayerData", false, layout::kPlayerData),
    layout::Make("ProductData", false, layout::kProductData),
    layout::Make("OfflineData", false, layout::kOfflineData),
    layout::Make("StartSessionDay", false, layout::kStartSessionDay),
    layout::Make("SettingsData", false, layout::kSettingsData),
    layout::Make("LiftToolData", false, layout::kOwnership),
    layout::Make("ModelData", false, layout::kOwnership),
    layout::Make("Helper.Gender", true, layout::kEnum),
    layout::Make("UIHelper.StepTutorial", true, layout::kEnum),
    layout::Make("Helper.LeaderBoardInfor", true, layout::kLeaderBoardInfor),
};

constexpr const ClassLayout& Layout(SaveClass c) {
    return kClasses[static_cast<size_t>(c)];
}

// The type code a member carries in its class record.
constexpr BinaryType TypeOf(const MemberLayout& m) {
    switch (m.kind) {
    case MemberKind::Primitive:
        return BinaryType::Primitive;
    case MemberKind::String:
        return BinaryType::String;
    case MemberKind::Enum:
    case MemberKind::Array:
        return BinaryType::Class;
    }
    return BinaryType::Class;
}

} // namespace nrbf
