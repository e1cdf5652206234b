// catalog.h: the catalog records (lift tools, skins, upgrade tables, height table) and the value
// records shared by the screens. The lists are filled once at start-up and never resized, so a
// pointer to an entry stays valid for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Helper {

// The two numbers side by side ahead of the name: 40 bytes an entry rather than 48 with padding
// (a board may hold many thousands; the save file's member order is its own, see save/).
struct LeaderBoardInfor {
    int32_t IndexCountry = 0;
    float High = 0;
    std::string Name;
    LeaderBoardInfor() = default;
    LeaderBoardInfor(int32_t indexCountry, std::string name, float high)
        : IndexCountry(indexCountry), High(high), Name(std::move(name)) {}
    friend bool operator==(const LeaderBoardInfor&, const LeaderBoardInfor&) = default;
};

struct UpgradeItemInfor {
    std::string icon;
    std::string descriptions;
    std::string price;
    UpgradeItemInfor() = default;
    UpgradeItemInfor(std::string _icon, std::string _descriptions, std::string _price)
        : icon(std::move(_icon)), descriptions(std::move(_descriptions)), price(std::move(_price)) {}
};

} // namespace Helper

struct LiftTool {
    std::string name;
    std::string icon;   // sprite id
    std::string prefab; // template id of the weight's model
    int64_t value = 0;
    int64_t price = 0;
    bool Owned = false;
    bool Using = false;
};

struct Model {
    std::string name;
    std::string icon;
    std::string prefab;
    int64_t price = 0;
    bool Owned = false;
    bool Using = false;
};

struct TimeLift {
    int64_t price = 0;
    float speed = 0;
};

struct Earning {
    int64_t price = 0;
    float value = 0;
};

struct OfflineIncome {
    int64_t price = 0;
    float percent = 0;
};

struct HighPerLift {
    float high = 0;
    int32_t lift = 0;
};

// The catalog asset: six ordered lists. A catalog index identifies a tool or skin everywhere.
struct Tools {
    std::vector<LiftTool> liftTools;
    std::vector<Model> models;
    std::vector<TimeLift> TimeLifts;
    std::vector<Earning> Earnings;
    std::vector<OfflineIncome> OfflineIncomes;
    std::vector<HighPerLift> highPerLifts;
};
