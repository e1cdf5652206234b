// The camera: projection of world points onto the reference canvas and the screen, the matrix
// the renderer uses, and finding the main camera.
#include "engine_world.h"

#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {
using engine_test::EngineWorld;

// Checks the camera's arithmetic against positions worked out by hand, and that its separate ways
// of projecting agree. World points go through WorldToCanvasPoint, whose x and y are pixels on a
// 1080 by 1920 canvas and whose z is the distance along the view; the renderer's matrix must give
// the same results after division by w. The last tests cover which camera counts as the main one
// while cameras are switched, destroyed and added.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, const std::string& what, float tolerance = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The members are initialised in the order they are declared, so the rig must come before the
// object that hangs under it, and the object before its camera. Untouched, the camera sits at the
// origin and looks along +z with a 60 degree view.
struct CameraWorld : EngineWorld {
    eng::GameObject* rig = world.CreateObject("CameraRig");
    eng::GameObject* object = world.CreateObject("Main Camera", rig);
    eng::Camera* camera = object->AddComponent<eng::Camera>();
};

TEST(CameraProjection, TheFrustumEdgesMeetTheCanvasEdges) {
    CameraWorld w;
    // The field of view is vertical, so half of it, 30 degrees, reaches the top edge: 10 * tan(30)
    // is about 5.77 units. The aspect then gives a half width of about 3.25.
    const float halfHeight = 10 * std::tan(30 * eng::kDegToRad); // at distance 10, fov 60
    const float halfWidth = halfHeight * eng::Camera::kAspect;
    struct Case {
        const char* what;
        eng::Vec3 world, canvas;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, {540, 960, 10}},
        {"top edge", {0, halfHeight, 10}, {540, 1920, 10}},
        {"bottom-left corner", {-halfWidth, -halfHeight, 10}, {0, 0, 10}},
        {"right edge, twice as far", {2 * halfWidth, 0, 20}, {1080, 960, 20}},
    };
    // In the last case both the sideways offset and the distance are doubled, so the point falls
    // on the same edge and only the depth changes from 10 to 20.
    for (const Case& c : cases) ExpectNear(w.camera->WorldToCanvasPoint(c.world), c.canvas, c.what);
    // The sign of z is the only thing checked for a point behind the camera, and it is what tells
    // such a point from a visible one.
    EXPECT_LT(w.camera->WorldToCanvasPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST(CameraProjection, FollowsTheRigsTurnAndPosition) {
    CameraWorld w;
    w.rig->transform().localPosition = {0, 1, 0};
    w.rig->transform().SetLocalEulerAngles({0, 90, 0}); // looks along +x
    w.object->transform().localPosition = {0, 0, -2};    // two units behind the rig, along its view
    // The rig is at (0, 1, 0) and the camera two units behind it along +x, at (-2, 1, 0). The
    // point at x = 8 is therefore 10 units ahead.
    ExpectNear(w.camera->WorldToCanvasPoint({8, 1, 0}), {540, 960, 10}, "ahead of the turned rig");
    w.camera->fieldOfView = 90;
    // With a 90 degree view the half height equals the distance. At 10 units the edge is 10 above
    // the eye, at y = 1 + 10 = 11.
    ExpectNear(w.camera->WorldToCanvasPoint({8, 11, 0}), {540, 1920, 10}, "a wider view: 45 degrees up is the edge");
}

TEST(CameraProjection, TheRenderersMatrixAgreesWithTheProjection) {
    CameraWorld w;
    w.rig->transform().localPosition = {3, 2, -7};
    w.rig->transform().SetLocalEulerAngles({15, 40, 5});
    w.camera->fieldOfView = 50;
    w.camera->nearClipPlane = 0.5f;
    w.camera->farClipPlane = 100;
    const std::array<float, 16> m = w.camera->ViewProjection();
    auto clip = [&](eng::Vec3 p) {
        float out[4];
        // The matrix is stored by columns: element 4 * column + row, with the translation in 12 to
        // 14.
        for (int r = 0; r < 4; ++r) out[r] = m[0 + r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
        return std::array<float, 4>{out[0], out[1], out[2], out[3]};
    };
    for (eng::Vec3 p : {eng::Vec3{3, 2, 5}, eng::Vec3{10, 5, 3}, eng::Vec3{-2, 0, 8}}) {
        const eng::Vec3 expected = w.camera->WorldToCanvasPoint(p);
        const auto c = clip(p);
        EXPECT_NEAR(c[3], expected.z, 1e-3f) << "w is the view depth";
        // Division by w gives -1 to 1 across the view, which is mapped to canvas pixels: 0 becomes
        // 540 across and 960 up.
        EXPECT_NEAR((c[0] / c[3] + 1) * 0.5f * eng::kCanvasWidth, expected.x, 0.05f);
        EXPECT_NEAR((c[1] / c[3] + 1) * 0.5f * eng::kCanvasHeight, expected.y, 0.05f);
    }
    // Depth: -1 on the near plane, 1 on the far one.
    const eng::Transform& t = w.object->transform();
    // Walks from the eye along its own view direction, by exactly the near distance of 0.5 and the
    // far distance of 100 set above.
    const eng::Vec3 forward = t.Rotation().Rotate({0, 0, 1});
    const auto nearClip = clip(t.Position() + forward * 0.5f);
    const auto farClip = clip(t.Position() + forward * 100.0f);
    EXPECT_NEAR(nearClip[2] / nearClip[3], -1, 1e-3f);
    EXPECT_NEAR(farClip[2] / farClip[3], 1, 1e-3f);
}

// The framing on top of the transform: the eye offset is the same as moving the camera's object,
// the lens zooms about the canvas's centre and then shifts, and the renderer's matrix and the
// canvas projection agree for every combination.
TEST(CameraProjection, TheEyeOffsetAndTheLensMoveThePictureAndTheMatrixAlike) {
    struct Case {
        const char* what;
        eng::Vec3 eyeOffset;
        float zoom;
        eng::Vec2 shift;
    } cases[] = {
        {"no framing", {0, 0, 0}, 1, {0, 0}},
        {"an eye moved back and up", {0, 0.5f, -1.5f}, 1, {0, 0}},
        {"zoomed out", {0, 0, 0}, 0.5f, {0, 0}},
        {"shifted", {0, 0, 0}, 1, {-120, 300}},
        {"all three", {0.2f, -0.3f, 0.7f}, 1.4f, {55, -80}},
    };
    const eng::Vec3 points[] = {{0, 0, 10}, {1.5f, -2, 6}, {-3, 4, 20}};
    for (const Case& c : cases) {
        // The same view with the camera's object moved to the eye instead (one world at a time).
        std::vector<eng::Vec3> moved;
        {
            CameraWorld w;
            w.rig->transform().SetLocalEulerAngles({10, 30, 0});
            w.camera->fieldOfView = 55;
            w.camera->lensZoom = c.zoom;
            w.camera->lensShift = c.shift;
            // Sets the world position, so the offset is not turned by the rig's angles. The eye
            // offset has to behave the same way to match.
            w.object->transform().SetPosition(c.eyeOffset);
            for (const eng::Vec3& p : points) moved.push_back(w.camera->WorldToCanvasPoint(p));
        }
        CameraWorld w;
        w.rig->transform().SetLocalEulerAngles({10, 30, 0});
        w.camera->fieldOfView = 55;
        w.camera->lensZoom = c.zoom;
        w.camera->lensShift = c.shift;
        w.camera->eyeOffset = c.eyeOffset;
        // The rig stands at the origin, so the eye's position is the offset itself, in world axes
        // although the rig is turned.
        ExpectNear(w.camera->EyePosition(), c.eyeOffset, c.what);
        const std::array<float, 16> m = w.camera->ViewProjection();
        for (size_t i = 0; i < std::size(points); ++i) {
            const eng::Vec3& p = points[i];
            const eng::Vec3 canvas = w.camera->WorldToCanvasPoint(p);
            // Compares with the points taken from the first world, where the object was moved and
            // the eye offset left alone.
            ExpectNear(canvas, moved[i], std::string(c.what) + ": as if the object had moved");
            float clip[4];
            for (int r = 0; r < 4; ++r) clip[r] = m[0 + r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
            EXPECT_NEAR(clip[3], canvas.z, 1e-3f) << c.what;
            EXPECT_NEAR((clip[0] / clip[3] + 1) * 0.5f * eng::kCanvasWidth, canvas.x, 0.05f) << c.what;
            EXPECT_NEAR((clip[1] / clip[3] + 1) * 0.5f * eng::kCanvasHeight, canvas.y, 0.05f) << c.what;
        }
    }
    // The lens alone: a point's offset from the centre scales with the zoom, then the shift adds.
    CameraWorld w;
    const eng::Vec3 p{1, 2, 10};
    const eng::Vec3 plain = w.camera->WorldToCanvasPoint(p);
    w.camera->lensZoom = 0.5f;
    w.camera->lensShift = {100, -40};
    // With these numbers one unit at distance 10 is about 166.3 pixels, so the plain point is near
    // (706.3, 1292.6). Zoom and shift take it to about (723.1, 1086.3). Shifting before the zoom
    // would halve the shift as well.
    ExpectNear(w.camera->WorldToCanvasPoint(p), {540 + (plain.x - 540) * 0.5f + 100, 960 + (plain.y - 960) * 0.5f - 40, plain.z},
               "zoomed about the centre, then shifted");
    // The size of one unit at distance 1: 960 / tan(30) is about 1662.8 pixels, halved by the zoom
    // to about 831.4.
    EXPECT_NEAR(w.camera->CanvasPixelsPerUnit(), 0.5f * 960 / std::tan(30 * eng::kDegToRad), 0.01f) << "sizes follow the zoom";
}

TEST(CameraProjection, ScreenPointsGoThroughTheLetterbox) {
    CameraWorld w;
    // At a height of 1920 the canvas keeps its width of 1080, and the remaining 360 pixels are
    // split into two bars. The centre is then at 180 + 540 = 720.
    w.world.input().screenWidth = 1440; // 180-pixel bars left and right
    w.world.input().screenHeight = 1920;
    ExpectNear(w.camera->WorldToScreenPoint({0, 0, 10}), {720, 960, 10}, "centre");
}

TEST(CameraMain, TheFirstActiveMainCamera) {
    CameraWorld w;
    eng::Camera* other = w.world.CreateObject("Other")->AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::Main(w.world), w.camera);
    // Switching off the parent is enough: the camera's own object is untouched but no longer
    // active in the scene.
    w.rig->SetActive(false);
    EXPECT_EQ(eng::Camera::Main(w.world), other);
    // An active camera without this flag does not count, so the result is null rather than any
    // camera at hand.
    other->isMainCamera = false;
    EXPECT_EQ(eng::Camera::Main(w.world), nullptr);
}

TEST(CameraMain, FollowsCamerasAsTheyAreEnabledDisabledAndDestroyed) {
    CameraWorld w;
    eng::GameObject* secondObject = w.world.CreateObject("Second");
    eng::Camera* second = secondObject->AddComponent<eng::Camera>();
    ASSERT_EQ(eng::Camera::Main(w.world), w.camera);
    w.camera->SetEnabled(false);
    EXPECT_EQ(eng::Camera::Main(w.world), second) << "the first one disabled";
    w.camera->SetEnabled(true);
    EXPECT_EQ(eng::Camera::Main(w.world), w.camera) << "enabled again, it comes first again";
    w.world.Destroy(w.camera);
    // Destroy takes effect only when the frame ends, so until then the look-up must go on
    // returning this camera.
    EXPECT_EQ(eng::Camera::Main(w.world), w.camera) << "it still runs until the end of the frame";
    w.Frames(1);
    EXPECT_EQ(eng::Camera::Main(w.world), second);
    secondObject->SetActive(false);
    EXPECT_EQ(eng::Camera::Main(w.world), nullptr) << "none active";
    eng::Camera* late = w.world.CreateObject("Late")->AddComponent<eng::Camera>();
    // The look-up just before this found nothing. That empty answer must not be remembered once a
    // new camera appears.
    EXPECT_EQ(eng::Camera::Main(w.world), late) << "one made after the look-ups";
    secondObject->SetActive(true);
    // The order follows creation and not the latest activation, so "Second" comes before "Late"
    // although it was switched on after it.
    EXPECT_EQ(eng::Camera::Main(w.world), second) << "shown again, the older one comes first";
    // Here the object is destroyed and not the component, and the camera must leave the look-up
    // along with it.
    w.world.Destroy(secondObject);
    w.Frames(1);
    EXPECT_EQ(eng::Camera::Main(w.world), late) << "its object destroyed";
}

} // namespace
