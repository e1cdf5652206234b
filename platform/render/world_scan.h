// world_scan.h: one pass over the world's components per frame, sorting out what the renderer
// draws (the main camera, skies, mesh renderers, root canvases). Component types are told apart
// through a small cache keyed by the dynamic type, so a frame does not pay for a dynamic_cast per
// component per question.
#pragma once
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace render {

enum class ComponentKind : uint8_t { Other, Camera, Sky, MeshRenderer, Canvas, RectTransform, Image, Text, Button, InputField, Particles };

class ComponentKinds {
public:
    ComponentKind Of(const eng::Component& c);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        ComponentKind kind = ComponentKind::Other;
    };
    static ComponentKind Classify(const eng::Component& c);
    std::array<Slot, 256> slots_{};
};

struct WorldScan {
    const eng::Camera* camera = nullptr; // as eng::Camera::Main finds it
    std::vector<const eng::Sky*> skies;  // active and enabled, in creation order
    std::vector<const eng::MeshRenderer*> renderers;
    std::vector<const eng::Canvas*> canvases; // root canvases, in creation order
    std::vector<const eng::ParticleSet*> particles; // active and enabled
};

// Fills scan (reusing its storage).
void ScanWorld(const eng::World& world, ComponentKinds& kinds, WorldScan& scan);

} // namespace render
