// next_lift_ui.h: one entry of the next tools on the main screen's lift-tool panel: the tool's
// icon and, for the first entry, its name and reward.
#pragma once
#include "engine/object.h"

#include <string>

namespace eng {
class Image;
class Text;
} // namespace eng

class NextLiftUI : public eng::Copyable<NextLiftUI> {
public:
    eng::Image* icon = nullptr;
    eng::Text* txtName = nullptr;

    void Setup(const std::string& _iconSprite, const std::string& _name);
    void ShowName();
    void OnChangeLiftValue(const std::string& _newValue);

    // A copy of the entry template points at its own icon and name.
    void RemapReferences(const eng::CloneMap& map) override;
};
