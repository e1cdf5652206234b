#include "gameplay/next_lift_ui.h"

#include "engine/ui.h"

void NextLiftUI::RemapReferences(const eng::CloneMap& map) {
    map.Remap(icon);
    map.Remap(txtName);
}

void NextLiftUI::Setup(const std::string& _iconSprite, const std::string& _name) {
    if (icon) icon->sprite = _iconSprite;
    if (txtName) {
        txtName->gameObject().SetActive(false);
        txtName->text = _name;
    }
}

void NextLiftUI::ShowName() {
    if (txtName) txtName->gameObject().SetActive(true);
    if (icon)
        if (auto* rt = icon->gameObject().GetComponent<eng::RectTransform>()) rt->SetAnchoredPosition({0, 135});
}

void NextLiftUI::OnChangeLiftValue(const std::string& _newValue) {
    if (txtName) txtName->text = _newValue;
}
