// world_scan.cpp: the per-frame pass over the world's components.
#include "platform/render/world_scan.h"

#include <cstdint>

namespace render {

// Tests run in order and the first match wins. A dynamic_cast also accepts derived classes, so a
// subclass of Image counts as Image; a type matching none becomes Other, which ScanWorld skips.
ComponentKind ComponentKinds::Classify(const eng::Component& c) {
    if (dynamic_cast<const eng::Image*>(&c)) return ComponentKind::Image;
    if (dynamic_cast<const eng::Text*>(&c)) return ComponentKind::Text;
    if (dynamic_cast<const eng::RectTransform*>(&c)) return ComponentKind::RectTransform;
    if (dynamic_cast<const eng::Button*>(&c)) return ComponentKind::Button;
    if (dynamic_cast<const eng::InputField*>(&c)) return ComponentKind::InputField;
    if (dynamic_cast<const eng::Canvas*>(&c)) return ComponentKind::Canvas;
    if (dynamic_cast<const eng::MeshRenderer*>(&c)) return ComponentKind::MeshRenderer;
    if (dynamic_cast<const eng::Camera*>(&c)) return ComponentKind::Camera;
    if (dynamic_cast<const eng::Sky*>(&c)) return ComponentKind::Sky;
    if (dynamic_cast<const eng::ParticleSet*>(&c)) return ComponentKind::Particles;
    return ComponentKind::Other;
}

// Open-addressed lookup keyed by the address of the type's type_info, so the chain of casts
// normally runs once per dynamic type. The mask works only while the slot count is a power of two
// (256 gives 255).
ComponentKind ComponentKinds::Of(const eng::Component& c) {
    const std::type_info* type = &typeid(c);
    const size_t mask = slots_.size() - 1;
    // Drops the low four address bits before masking: 0x5010 becomes 0x501, then slot 0x01. If
    // another type holds it, probing goes on to 0x02, wrapping from 255 to 0.
    size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;
    for (size_t probe = 0; probe < slots_.size(); ++probe, i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.type == type) return s.kind;
        // Slots are never emptied, so a free one proves the type has not been stored yet.
        if (!s.type) {
            s.type = type;
            s.kind = Classify(c);
            return s.kind;
        }
    }
    return Classify(c); // more component types than slots: still right, only slower
}

// The lists hold borrowed pointers, valid only while those components live. Passing the same kinds
// each time keeps the learned types.
void ScanWorld(const eng::World& world, ComponentKinds& kinds, WorldScan& scan) {
    scan.camera = nullptr;
    scan.skies.clear();
    scan.renderers.clear();
    scan.canvases.clear();
    scan.particles.clear();
    world.ForEachComponent<eng::Component>([&](const eng::Component& c) {
        // The static_casts below rely on this kind having come from a successful dynamic_cast.
        switch (kinds.Of(c)) {
        case ComponentKind::Camera: {
            const auto& camera = static_cast<const eng::Camera&>(c);
            // The first camera that qualifies is kept; later ones are ignored.
            if (!scan.camera && camera.isMainCamera && camera.isActiveAndEnabled()) scan.camera = &camera;
            break;
        }
        case ComponentKind::Sky:
            if (c.isActiveAndEnabled()) scan.skies.push_back(static_cast<const eng::Sky*>(&c));
            break;
        case ComponentKind::Particles:
            if (c.isActiveAndEnabled()) scan.particles.push_back(static_cast<const eng::ParticleSet*>(&c));
            break;
        // Unlike skies and particles, renderers are listed even when inactive or disabled.
        case ComponentKind::MeshRenderer: scan.renderers.push_back(static_cast<const eng::MeshRenderer*>(&c)); break;
        case ComponentKind::Canvas: {
            // Drawn by itself: active, enabled, not inside another canvas (as the hit test sees it).
            if (!c.isActiveAndEnabled()) break;
            // The search starts at the parent so that this canvas cannot be found as its own
            // ancestor.
            const eng::GameObject* parent = c.gameObject().Parent();
            if (!parent || !parent->GetComponentInParent<eng::Canvas>()) scan.canvases.push_back(static_cast<const eng::Canvas*>(&c));
            break;
        }
        default: break;
        }
    });
}

} // namespace render
