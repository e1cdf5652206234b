#include "ui/upgrade_ui.h"

int32_t UpgradeUI::TotalUpgrade() const { return 0; }
