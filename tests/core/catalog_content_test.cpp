// catalog_content_test.cpp: the fixed content of a fresh catalog.
#include "core/catalog_content.h"

#include "core/constants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each test builds its own catalog, so none depends on what another did to it. The sizes are
// checked with EXPECT, so one run reports every list whose length is off.
TEST(MakeCatalog, HasEveryListAtItsLengthWithNothingOwned) {
    const Tools tools = MakeCatalog();
    EXPECT_EQ(tools.liftTools.size(), CatalogContent::kLiftTools);
    EXPECT_EQ(tools.models.size(), CatalogContent::kSkins);
    EXPECT_EQ(tools.TimeLifts.size(), CatalogContent::kLiftSpeedRows);
    EXPECT_EQ(tools.Earnings.size(), CatalogContent::kEarningRows);
    EXPECT_EQ(tools.OfflineIncomes.size(), CatalogContent::kOfflineIncomeRows);
    EXPECT_EQ(tools.highPerLifts.size(), CatalogContent::kHeightRows);
    // The rules read tools 0, 1, 2 and 5 and the reward panel tool 10.
    EXPECT_GT(tools.liftTools.size(), 10u);
    for (const LiftTool& tool : tools.liftTools)
        EXPECT_FALSE(tool.Owned || tool.Using) << tool.name;
    for (const Model& skin : tools.models)
        EXPECT_FALSE(skin.Owned || skin.Using) << skin.name;
}

TEST(MakeCatalog, SkinsStartWithTheTwoGenderDefaultsAndHoldEveryHatSkin) {
    const Tools tools = MakeCatalog();
    // ASSERT ends the test here on a short list, because the lines below index entries 0 and 1
    // directly.
    ASSERT_GE(tools.models.size(), 3u) << "the battle opponent draws a skin from index 2 on";
    EXPECT_EQ(tools.models[0].name, Constants::Default);
    EXPECT_EQ(tools.models[1].name, Constants::Default);
    // A multiset keeps repeats, so a skin name listed twice counts as 2; a plain set would hide
    // it.
    std::multiset<std::string> names;
    for (const Model& skin : tools.models)
        names.insert(skin.name);
    for (const char* hat :
         {Constants::Cat, Constants::Helmet, Constants::RobotFace, Constants::Pirate, Constants::FunnyHair})
        EXPECT_EQ(names.count(hat), 1u) << hat;
    // With entries 0 and 1 already matched, a total of 2 means no skin from index 2 on carries the
    // default name.
    EXPECT_EQ(names.count(Constants::Default), 2u);
}

TEST(MakeCatalog, EveryToolAndSkinHasItsOwnSpriteAndModel) {
    const Tools tools = MakeCatalog();
    std::set<std::string> toolIds, toolNames, skinIds;
    for (const LiftTool& tool : tools.liftTools) {
        EXPECT_FALSE(tool.icon.empty() || tool.prefab.empty()) << tool.name;
        // insert().second is false when the value is already in the set, so a repeated prefab
        // fails at its second tool.
        EXPECT_TRUE(toolIds.insert(tool.prefab).second) << tool.prefab;
        EXPECT_TRUE(toolNames.insert(tool.name).second) << "tools are found by name: " << tool.name;
    }
    EXPECT_EQ(tools.liftTools[5].icon, "tool/5");
    for (const Model& skin : tools.models) {
        EXPECT_FALSE(skin.icon.empty() || skin.prefab.empty()) << skin.name;
        // Only the prefab must be unique among skins: names can't be, since the two defaults share
        // one.
        EXPECT_TRUE(skinIds.insert(skin.prefab).second) << skin.prefab;
    }
}

} // namespace
