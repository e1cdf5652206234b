// upgrade_ui.h: the upgrade panel: lift speed, earning per lift and offline income, each bought
// with gold or with an advertisement.
#pragma once
#include "engine/object.h"

#include <cstdint>

class UpgradeUI : public eng::Component {
public:
    // The number of upgrades the player can afford now (0 to 3).
    int32_t TotalUpgrade() const;
};
