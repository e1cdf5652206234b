// camera_controller.h: the main camera's controller. It keeps the growing player in frame: after
// every frame the camera glides (critically damped) towards its offset per foot of height times
// the player's current height, relative to its parent rig (which the swipe turns), so the view
// backs away and rises as the character grows and comes back in after a sale. The sky's tint
// moves from the first to the second sky colour as the lift points climb to maxLift. A long swipe
// gives the view a short zoom pulse.
//
// On top of that follow, for the picture only, the controller frames the character: it keeps the
// eye within a few per cent of the distance that suits the model's size as it is drawn (the model
// grows to a new height within a few frames, faster than the glide, so a big jump would otherwise
// leave the head off the top of the screen for a second), and it sets the camera's lens so that
// the character, from the soles to the top of what it lifts over its head, fills the free part of
// the screen (below the top bar, above the sell button, beside a side panel) on any shape of
// screen. Pinching zooms about the character's middle from there.
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Camera;
class MeshRenderer;
class Sky;
}
class GameManager;
class GameConfig;

class CameraController : public eng::Component {
public:
    // The camera's offset from the rig per foot of height, set when a game starts.
    static constexpr eng::Vec3 kStartPos{0, 0.07800004f, -0.1980001f};
    eng::Vec3 startPos = kStartPos;
    // Where the picture is taken from per foot of height, relative to the rig, and its downward
    // tilt: a little above and behind the camera's own place, so the whole figure and the lift
    // over its head are seen from slightly above. The eye keeps to the camera's glide (see
    // CatchUp), only at this offset instead of startPos.
    static constexpr eng::Vec3 kViewPos{0, 0.132f, -0.27f};
    eng::Vec3 viewPos = kViewPos;
    float pitch = 25; // degrees down
    // Sky tint with no lift points, and at maxLift lift points and more.
    std::vector<eng::Color> skyColors{{1, 1, 1, 1}, {1, 1, 1, 1}};
    int64_t maxLift = 50000000;
    // The body model the camera frames; without it the camera does not move.
    eng::GameObject* target = nullptr;
    GameManager* gameManager = nullptr;
    GameConfig* gameConfig = nullptr;
    eng::Camera* cam = nullptr;
    eng::Sky* skyMat = nullptr;
    eng::Vec3 velocity{};

    // Framing (the picture only; no rule reads it).
    // Where the character is framed, in reference pixels: the whole box inside `scene`, and at
    // worst its middle half across (the head and the torso) inside `clear` (clear of the HUD's
    // columns).
    // `taken`, when given, holds the rectangles of the HUD's shown controls (valid while the HUD
    // lasts; `version` changes whenever they do): the character is then framed as large as the
    // whole scene allows where none of them covers its head or torso.
    struct FrameArea {
        eng::Rect scene{}, clear{};
        const std::vector<eng::Rect>* taken = nullptr;
        uint32_t version = 0;
        friend bool operator==(const FrameArea&, const FrameArea&) = default;
    };
    // The free area for a visible canvas (eng::VisibleCanvas); without one, DefaultFrameArea.
    std::function<FrameArea(const eng::Rect& visible)> frameArea;
    // The body in units of the target's scale about its origin: from its lowest point (the
    // platform) to the top of the head with room for a hat, and its reach to the side.
    float bodyBottom = 0, bodyTop = 0.115f, bodyRadius = 0.032f;
    // The hand holders whose weights are framed with the body (the player's, when none is set).
    eng::GameObject* holds[2]{};
    // How far the eye may fall behind or run ahead of the distance that suits the model's size.
    float maxLag = 1.03f;
    // An object under the camera that keeps its place in front of the eye (the effects' anchor),
    // and that place in the camera's frame.
    eng::GameObject* eyeAnchor = nullptr;
    eng::Vec3 eyeAnchorPos{};
    // The field of view the lens is fitted at: pinching away from it zooms in or out from there.
    static constexpr float kFramingFieldOfView = 60;

    // The screen's free area between the top bar and the sell button, in reference pixels, for
    // a visible canvas: what the camera frames in when the screen tells it nothing else.
    static FrameArea DefaultFrameArea(const eng::Rect& visible);
    // The lens's zoom the character is framed with (the value the lens glides towards), and the
    // character's box on the reference canvas as the reference field of view sees it from the
    // distance that suits its size, before the lens.
    float FramingZoom() const { return zoomTarget_; }
    eng::Rect FramedBox() const;

    // A game starts: takes the singletons, the camera and the scene's sky; resets the offset.
    void OnStart();
    // Zoom pulse: out by a degree of field of view, then back in.
    void ZoomOutIn();
    // The sky tint for a number of lift points.
    eng::Color SkyTint(int64_t lift) const;
    // The camera controller on the main camera, or none.
    static CameraController* Main(eng::World& world);

    void Start() override;
    void LateUpdate() override;

private:
    // The weight in one holder when last looked at, and its meshes' boxes.
    struct HeldBox {
        const eng::GameObject* copy = nullptr;
        const void* mesh[4]{};
        eng::Vec3 lo[4]{}, hi[4]{};
        int count = 0;
    };
    void Follow();
    void FitClipPlanes();
    void CatchUp();
    void TrackHeld();
    void AddHeld(HeldBox& box, const eng::GameObject& object, eng::Vec3 origin, float scale, int depth,
                 float& lo, float& hi, float& reach);
    void FitLens();
    eng::Vec2 Reference(eng::Vec3 unitPoint) const;
    // Parts of the framed cylinder as the reference view sees them: between two heights, out to
    // a reach; the head and the torso; where the weights go.
    eng::Rect Seen(float y0, float y1, float reach) const;
    eng::Rect CoreBox() const;
    eng::Rect WeightBox() const;

    HeldBox held_[2];
    // What is framed, in units of the target's scale: from lo to hi up and out to reach sideways.
    float lo_ = 0, hi_ = 0, reach_ = 0;
    bool fitDue_ = true, lensSet_ = false;
    int tracked_ = 0;    // frames since the weights were last looked at
    float framed_ = 0;   // the height the eye frames, in feet
    eng::Rect fittedFor_{};
    FrameArea fittedArea_{};
    float zoomTarget_ = 1, zoom_ = 1;
    eng::Vec2 areaCentre_{}, centre_{}, boxCentre_{};
};
