// row_layout.h: lays out the active children of a UI object in one centred row, evenly spaced,
// as they come and go (the next-tool entries).
#pragma once
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace scenes {

class RowLayout : public eng::Component {
public:
    float spacing = 20;
    void LateUpdate() override {
        if (world().presentation) Arrange();
    }
    void Arrange() {
        float total = 0;
        int count = 0;
        for (eng::GameObject* c : gameObject().Children())
            if (c->activeSelf() && !c->PendingDestroy())
                if (auto* rt = c->GetComponent<eng::RectTransform>()) {
                    total += rt->Size().x;
                    ++count;
                }
        if (count == 0) return;
        total += spacing * static_cast<float>(count - 1);
        float x = -total / 2;
        for (eng::GameObject* c : gameObject().Children())
            if (c->activeSelf() && !c->PendingDestroy())
                if (auto* rt = c->GetComponent<eng::RectTransform>()) {
                    const float w = rt->Size().x;
                    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
                    rt->pivot = {0.5f, 0.5f};
                    rt->SetAnchoredPosition({x + w / 2, 0});
                    x += w + spacing;
                }
    }
};

} // namespace scenes
