// models.cpp: the shared caches of the game's models and the icon meshes of tools and skins.
#include "scenes/models/models.h"

#include "core/catalog_content.h"
#include "core/constants.h"
#include "scenes/models/builders.h"
#include "scenes/models/character_models.h"

#include <array>
#include <charconv>
#include <map>
#include <mutex>
#include <string>

namespace models {

// Hands out shared, read-only meshes for tools, hats, skin icons and the stage, so repeated
// requests get the same object. Tool and hat lookups find or fill a cache slot under one common
// mutex, registering a builder with the engine; only after the lock is released does the Make
// argument decide whether the mesh is made at once. Skin icons are instead built directly, from a
// head and a hat fetched through those same lookups. The stage meshes are single statics outside
// the mutex.
static_assert(kToolCount == static_cast<int>(CatalogContent::kLiftTools), "one model per lift tool");
static_assert(kSkinCount == static_cast<int>(CatalogContent::kSkins), "one icon per skin");

namespace {

// One non-recursive mutex guards the tool, hat and skin icon caches, so code holding it must not
// call ToolMesh, HatMesh or IconMesh: the thread would lock it twice.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

// The skin names in catalog order (0 is the boy's default, 1 the girl's).
constexpr std::array<std::string_view, kSkinCount> kSkinNames = {
    Constants::Default, Constants::Default,   Constants::Cat, Constants::Helmet, Constants::RobotFace,
    Constants::Pirate,  Constants::FunnyHair, "Crown",        "Viking",          "Headband"};

// "prefix/<n>" with n a plain decimal number in [0, count); -1 otherwise.
int IndexAfter(std::string_view id, std::string_view prefix, int count) {
    // An id shorter than the prefix is simply unequal here, and a match guarantees that the next
    // substr starts within the id.
    if (id.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view digits = id.substr(prefix.size());
    if (digits.empty() || digits.size() > 3) return -1;
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing text such as "3x", and the sign check is needed because
    // from_chars accepts "-1". Leading zeros pass: "007" gives 7 if count allows it.
    if (ec != std::errc{} || end != digits.data() + digits.size() || value < 0 || value >= count) return -1;
    return value;
}

std::shared_ptr<const eng::Mesh> Share(eng::Mesh mesh) { return std::make_shared<const eng::Mesh>(std::move(mesh)); }

std::shared_ptr<const eng::Mesh> Made(std::shared_ptr<const eng::Mesh> mesh, Make make) {
    if (make == Make::Now) eng::MakeNow(mesh);
    return mesh;
}

// Only skin 1 uses the girl's head. A name without a hat yields a null mesh and leaves the head
// bare.
eng::Mesh BuildSkinIcon(int skin) {
    const bool girl = skin == 1;
    MeshKit k;
    k.Append(*BodyPartMesh(BodyPart::Head, girl));
    if (auto hat = HatMesh(kSkinNames[static_cast<size_t>(skin)], girl)) k.Append(*hat, At(body::kHeadCentre));
    return k.Build("icon/skin/" + std::to_string(skin));
}

} // namespace

Place Facing(eng::Vec3 point, eng::Vec3 outward, eng::Vec3 scale, float spinDeg) {
    // The shortest turn from -z to the outward direction, after a spin about the feature's own z.
    const float len = outward.Length();
    // A zero vector falls back to -z, which gives no turn: d is 1, the cross product is zero and
    // the quaternion becomes (0, 0, 0, 1).
    const eng::Vec3 b = len > 0 ? outward * (1.0f / len) : eng::Vec3{0, 0, -1};
    const eng::Vec3 a{0, 0, -1};
    const float d = eng::Dot(a, b);
    eng::Quat turn;
    // Near +z both the cross product and 1 + d approach zero, so normalising would divide by
    // almost nothing. A half turn about y is used instead.
    if (d < -0.9999f) {
        turn = eng::Quat{0, 1, 0, 0};
    } else {
        const eng::Vec3 c = eng::Cross(a, b);
        // Normalising (cross, 1 + dot) gives the half-angle quaternion without trigonometry. For
        // outward +x, c is (0, -1, 0), w is 1 and n is about 1.414, so turn is (0, -0.707, 0,
        // 0.707), a quarter turn about y.
        const float w = 1 + d;
        const float n = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + w * w);
        turn = eng::Quat{c.x / n, c.y / n, c.z / n, w / n};
    }
    return Place{point, turn * Rot(0, 0, spinDeg), scale};
}

std::shared_ptr<const eng::Mesh> ToolMesh(int index, Make make) {
    if (index < 0 || index >= kToolCount) return nullptr;
    static std::array<std::shared_ptr<const eng::Mesh>, kToolCount> cache;
    std::shared_ptr<const eng::Mesh> mesh;
    {
        std::lock_guard lock(CacheMutex());
        auto& slot = cache[static_cast<size_t>(index)];
        // The index is captured by value because the builder can run after this call has returned.
        if (!slot) slot = eng::MeshMadeLater("tool/" + std::to_string(index), [index] { return BuildTool(index); });
        mesh = slot;
    }
    return Made(std::move(mesh), make);
}

std::shared_ptr<const eng::Mesh> HatMesh(std::string_view name, bool girl, Make make) {
    // Refusing unknown names before touching the map keeps them from adding entries.
    if (!HatKnown(name)) return nullptr;
    static std::map<std::string, std::shared_ptr<const eng::Mesh>, std::less<>> cache;
    const std::string key = std::string(name) + (girl ? "#girl" : "#boy");
    std::shared_ptr<const eng::Mesh> mesh;
    {
        std::lock_guard lock(CacheMutex());
        std::shared_ptr<const eng::Mesh>& slot = cache[key];
        // The builder owns a copy of the name, since the caller's string_view may no longer be
        // valid when it runs. If BuildHat returns nothing, the result is an empty mesh, not a null
        // pointer.
        if (!slot)
            slot = eng::MeshMadeLater("hat/" + std::string(name), [hat = std::string(name), girl] {
                std::optional<eng::Mesh> built = BuildHat(hat, girl);
                return built ? std::move(*built) : eng::Mesh{};
            });
        mesh = slot;
    }
    return Made(std::move(mesh), make);
}

std::shared_ptr<const eng::Mesh> IconMesh(std::string_view spriteId) {
    if (const int tool = IndexAfter(spriteId, "tool/", kToolCount); tool >= 0) return ToolMesh(tool);
    const int skin = IndexAfter(spriteId, "skin/", kSkinCount);
    if (skin < 0) return nullptr;
    static std::array<std::shared_ptr<const eng::Mesh>, kSkinCount> cache;
    {
        std::lock_guard lock(CacheMutex());
        // A hit returns here; on a miss the lock ends with this block, before the build starts.
        if (auto& slot = cache[static_cast<size_t>(skin)]) return slot;
    }
    auto mesh = Share(BuildSkinIcon(skin)); // takes the lock itself through HatMesh
    std::lock_guard lock(CacheMutex());
    auto& slot = cache[static_cast<size_t>(skin)];
    // Two threads can both miss and build the same icon. The first one stored wins and the other
    // copy is dropped, so both callers get the same mesh.
    if (!slot) slot = std::move(mesh);
    return slot;
}

std::shared_ptr<const eng::Mesh> GroundMesh(Make make) {
    // The language initialises a local static once even with concurrent callers, so this needs no
    // cache lock.
    static const std::shared_ptr<const eng::Mesh> mesh = eng::MeshMadeLater("stage/ground", BuildGround);
    return Made(mesh, make);
}

std::shared_ptr<const eng::Mesh> SceneryMesh(Make make) {
    static const std::shared_ptr<const eng::Mesh> mesh = eng::MeshMadeLater("stage/scenery", BuildScenery);
    return Made(mesh, make);
}

std::shared_ptr<const eng::Mesh> PlatformMesh(Make make) {
    static const std::shared_ptr<const eng::Mesh> mesh = eng::MeshMadeLater("stage/platform", BuildPlatform);
    return Made(mesh, make);
}

// Fills the caches ahead of use; the returned pointers can be ignored because the caches keep the
// meshes alive.
void AskForEveryModel() {
    // The stage and the character come first: the main screen shows them at once.
    GroundMesh(Make::WhenDrawn);
    SceneryMesh(Make::WhenDrawn);
    PlatformMesh(Make::WhenDrawn);
    for (const bool girl : {false, true}) {
        for (const BodyPart part : {BodyPart::Hips, BodyPart::Torso, BodyPart::Head, BodyPart::UpperArm, BodyPart::Forearm,
                                    BodyPart::Hand})
            BodyPartMesh(part, girl, Make::WhenDrawn);
        // The repeated default name adds no extra work: it either finds the slot already filled or
        // is refused by HatKnown.
        for (const std::string_view skin : kSkinNames) HatMesh(skin, girl, Make::WhenDrawn);
    }
    for (int tool = 0; tool < kToolCount; ++tool) ToolMesh(tool, Make::WhenDrawn);
}

} // namespace models
