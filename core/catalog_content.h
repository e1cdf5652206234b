// catalog_content.h: what the catalog holds besides the balance tables: how many entries each
// list has, the skins, and the sprite and model ids of tools and skins. The tables
// (balance_tables.h) then fill the names, values, prices and effects; tools/gen_balance.py writes
// the tables with exactly these lengths.
#pragma once
#include "core/catalog.h"

#include <cstddef>

namespace CatalogContent {
inline constexpr size_t kLiftTools = 40;
inline constexpr size_t kSkins = 10;
inline constexpr size_t kLiftSpeedRows = 30;
inline constexpr size_t kEarningRows = 40;
inline constexpr size_t kOfflineIncomeRows = 31;
inline constexpr size_t kHeightRows = 9550; // lift values 0..9549; from 9550 on the height is a formula
} // namespace CatalogContent

// A fresh catalog: every list at its length, tool i with sprite and model id "tool/<i>" (and a
// stand-in name until the tables load), skins in their fixed order (0 the boy's "Default", 1 the
// girl's "Default", then the hat skins and the rest) with ids "skin/<i>". Nothing is owned or in
// use; start-up hands out the first tool and the default skins.
Tools MakeCatalog();
