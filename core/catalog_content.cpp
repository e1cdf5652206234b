// catalog_content.cpp: the catalog's fixed content.
#include "core/catalog_content.h"

#include "core/constants.h"

#include <fmt/format.h>

#include <array>

namespace {

// Skins 0 and 1 are the gender defaults; the opponent in a battle wears one of the others. The
// first seven names choose a hat on the body model; the rest are worn as skin objects only.
constexpr std::array<const char*, CatalogContent::kSkins> kSkinNames = {
    Constants::Default, Constants::Default,   Constants::Cat, Constants::Helmet, Constants::RobotFace,
    Constants::Pirate,  Constants::FunnyHair, "Crown",        "Viking",          "Headband",
};

} // namespace

Tools MakeCatalog() {
    Tools tools;
    tools.liftTools.resize(CatalogContent::kLiftTools);
    for (size_t i = 0; i < tools.liftTools.size(); ++i) {
        LiftTool& tool = tools.liftTools[i];
        tool.name = fmt::format("Tool {}", i);
        tool.icon = fmt::format("tool/{}", i);
        tool.prefab = fmt::format("tool/{}", i);
    }
    tools.models.resize(kSkinNames.size());
    for (size_t i = 0; i < kSkinNames.size(); ++i) {
        Model& skin = tools.models[i];
        skin.name = kSkinNames[i];
        skin.icon = fmt::format("skin/{}", i);
        skin.prefab = fmt::format("skin/{}", i);
    }
    tools.TimeLifts.resize(CatalogContent::kLiftSpeedRows);
    tools.Earnings.resize(CatalogContent::kEarningRows);
    tools.OfflineIncomes.resize(CatalogContent::kOfflineIncomeRows);
    tools.highPerLifts.resize(CatalogContent::kHeightRows);
    return tools;
}
