// panel_fit.h: fits a panel to the screen it is shown on. A panel's card has a portrait
// arrangement and, for the parts that move, a landscape one (side by side instead of stacked),
// chosen by the shape of the area the panel covers; and when the card would still not fit that
// area, the whole panel is drawn smaller. The work runs when the panel is shown and when the
// screen changes shape, not every frame.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/ui_build.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace scenes {

class PanelFit : public eng::Component {
public:
    // A rectangle of the panel placed one way or the other.
    struct Move {
        eng::RectTransform* rect = nullptr;
        Place portrait;
        Place landscape;
    };
    eng::RectTransform* card = nullptr; // the part that must fit (none: the panel keeps full size)
    std::vector<Move> moves;
    // After the arrangement changed (the panel may place what depends on it).
    std::function<void(bool landscape)> onArrange;
    float margin = 24; // kept clear around the card, reference pixels
    // The strip along the bottom edge the panel leaves free (the advertisement banner's).
    float bottomInset = 0;

    void Add(eng::GameObject* o, const Place& portrait, const Place& landscape) {
        if (auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr) moves.push_back({rt, portrait, landscape});
    }
    bool Landscape() const { return landscape_; }
    // Fits again now (the card changed size).
    void Refit() { Apply(true); }

    void OnEnable() override { Apply(true); }
    void LateUpdate() override {
        if (world().presentation) Apply(false);
    }

private:
    static void Put(eng::RectTransform& rt, const Place& p) {
        rt.SetKeepingChildren(p.anchorMin, p.anchorMax, p.pivot, p.size, p.position);
    }
    void Apply(bool force) {
        const eng::GameObject* parent = gameObject().Parent();
        auto* own = gameObject().GetComponent<eng::RectTransform>();
        if (!parent || !own) return;
        const eng::Rect whole = eng::LocalRectOf(*parent);
        if (!force && whole == area_) return;
        area_ = whole;
        const float inset = std::clamp(bottomInset, 0.0f, whole.Size().y / 2);
        const eng::Vec2 size{whole.Size().x, whole.Size().y - inset};
        const bool landscape = size.x > size.y;
        if (landscape != landscape_ || force) {
            landscape_ = landscape;
            for (const Move& m : moves)
                if (m.rect) {
                    Put(*m.rect, landscape ? m.landscape : m.portrait);
                    if (m.rect == card) shift_ = 0; // back at its place
                }
            if (onArrange) onArrange(landscape);
        }
        float scale = 1;
        if (card) {
            const eng::Vec2 need = card->Size();
            if (need.x > 0) scale = std::min(scale, (size.x - 2 * margin) / need.x);
            if (need.y > 0) scale = std::min(scale, (size.y - 2 * margin) / need.y);
            scale = std::max(scale, 0.2f);
        }
        // Drawn smaller about its centre, the panel is made larger by as much, so that its veil
        // still covers the whole area.
        const eng::Vec2 grow = whole.Size() * (1 / scale - 1);
        if (grow.x != own->sizeDelta.x || grow.y != own->sizeDelta.y || scale != gameObject().transform().localScale.x) {
            own->SetKeepingChildren({0, 0}, {1, 1}, {0.5f, 0.5f}, grow, {0, 0});
            gameObject().transform().localScale = {scale, scale, 1};
        }
        // The card keeps to the part above the inset, moved up by half of it (by the change only:
        // the panel may move its card itself).
        const float shift = inset / 2 / scale;
        if (card && shift != shift_) {
            card->SetAnchoredPosition(card->AnchoredPosition() + eng::Vec2{0, shift - shift_});
            shift_ = shift;
        }
    }
    eng::Rect area_{};
    bool landscape_ = false;
    float shift_ = 0; // how far the card is moved up for the inset
};

} // namespace scenes
