// next_lift_ui.cpp: the next-tool card's display.
#include "gameplay/next_lift_ui.h"

#include "engine/ui.h"

namespace {
// The card and icon tints of the two states: a locked card keeps its colours, only quieter.
constexpr eng::Color kCardReady{0.22f, 0.26f, 0.46f, 1.0f};
constexpr eng::Color kCardLocked{0.14f, 0.16f, 0.29f, 1.0f};
constexpr eng::Color kIconReady{1, 1, 1, 1};
constexpr eng::Color kIconLocked{0.62f, 0.64f, 0.72f, 0.8f};
} // namespace

void NextLiftUI::RemapReferences(const eng::CloneMap& map) {
    map.Remap(icon);
    map.Remap(txtName);
    map.Remap(back);
    map.Remap(edge);
    map.Remap(lockMark);
}

void NextLiftUI::Setup(const std::string& _iconSprite, const std::string& _name) {
    if (icon) icon->sprite = _iconSprite;
    if (txtName) {
        txtName->gameObject().SetActive(true);
        txtName->text = _name;
    }
}

void NextLiftUI::OnChangeLiftValue(const std::string& _newValue) {
    if (txtName) txtName->text = _newValue;
}

void NextLiftUI::SetBuyable(bool buyable) {
    if (edge) edge->SetActive(buyable);
    if (lockMark) lockMark->SetActive(!buyable);
    if (back) back->color = buyable ? kCardReady : kCardLocked;
    if (icon) icon->color = buyable ? kIconReady : kIconLocked;
}
