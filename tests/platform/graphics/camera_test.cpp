/*
 * Checks a 2D camera's conversions between world, screen and viewport, then the follow component
 * that moves and sizes that camera. The camera tests call the conversions directly, since a change
 * of position, rotation or size must count at the next call. The follow tests share a fixture with
 * smoothing switched off: they add or move targets, run frames, and read the result from the
 * camera's transform and size. Frames last 1/60 s, so frame counts stand for exact times, and
 * nothing a follow does by itself shows until a frame has run. The last test loads the same setup
 * from content text instead of code.
 */
#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "platform/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {

// Compares each axis on its own, so the tolerance is per component and not a distance. The checks
// are non-fatal, which lets the loops over cases go on after a failure.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The world makes the object, and callers hold a plain pointer that is good only until the object
// is destroyed. The default z of -10 puts points at z 0 at a depth of 10, which is the third value
// in many expected screen points.
Camera* MakeCamera(World& world, const char* name, Vector3 pos = {0, 0, -10}, float size = 5) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    return cam;
}

// ---------------------------------------------------------------- camera

TEST(Camera, MapsTheViewOntoTheReferenceScreen) {
    World world;
    // The size is half the height of the view: 5 shows 10 units over 720 pixels, so 72 pixels to a
    // unit.
    Camera* cam = MakeCamera(world, "Cam", {0, 0, -10}, 5);
    struct Case {
        Vector3 world, screen;
    } cases[] = {
        {{0, 0, 0}, {640, 360, 10}},              // centre
        {{0, 5, 0}, {640, 0, 10}},                // top edge: y runs down the screen
        {{0, -5, 0}, {640, 720, 10}},             // bottom edge
        {{5 * 16.f / 9.f, 5, 0}, {1280, 0, 10}},  // top-right corner
        {{-1, 1, 2}, {640 - 72, 360 - 72, 12}},   // 72 pixels per unit at size 5
    };
    // Each row is checked in both directions. The screen z is the distance in front of the camera,
    // so world z 2 seen from z -10 gives 12, and the way back needs that depth to restore the
    // world z.
    for (auto& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    }
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 72);
}

TEST(Camera, ViewportCornersAreTheEdgesOfTheView) {
    World world;
    // Half the height is 4.5 and half the width 4.5 * 16 / 9 = 8, so around the centre (2, 1) the
    // view runs from (-6, -3.5) to (10, 5.5).
    Camera* cam = MakeCamera(world, "Cam", {2, 1, -10}, 4.5f);
    // Viewport y runs upwards, unlike screen y: (1, 1) is the top right corner. Depth 10 from a
    // camera at z -10 lands on z 0.
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {10, 5.5f, 0});
    ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {-6, -3.5f, 0});
    ExpectNear(cam->WorldToViewportPoint({2, 1, 0}), {0.5f, 0.5f, 10});
    Vector2 lo, hi;
    cam->ViewBounds(lo, hi);
    EXPECT_NEAR(lo.x, -6, 1e-3f);
    EXPECT_NEAR(hi.y, 5.5f, 1e-3f);
}

TEST(Camera, ScreenAndWorldRoundTripForMovedTurnedAndZoomedCameras) {
    World world;
    // One camera goes through all the cases, so a mapping kept from the case before would show up
    // as a failed round trip.
    Camera* cam = MakeCamera(world, "Cam");
    struct Case {
        Vector3 pos;
        float rot, size;
    } cams[] = {{{0, 0, -10}, 0, 5}, {{12.5f, -3, -10}, 0, 2}, {{-4, 7, -10}, 30, 9}, {{1, 1, 0}, -90, 0.5f}};
    // The z values differ so that depth has to survive the trip too. For the last camera, at z 0,
    // the point at z -3 lies behind it and has a depth of -3.
    const Vector3 points[] = {{0, 0, 0}, {3.25f, -1.5f, 0}, {-20, 11, 4}, {0.01f, 0.02f, -3}};
    for (auto& c : cams) {
        cam->transform()->SetPosition(c.pos);
        cam->transform()->SetLocalRotationZ(c.rot);
        cam->SetOrthographicSize(c.size);
        for (Vector3 p : points) {
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
        }
        // The camera's own position is always the middle of the screen.
        ExpectNear(cam->WorldToScreenPoint(c.pos), {640, 360, 0});
    }
    // A turned camera: world right appears as screen up after a 90 degree turn the other way.
    cam->transform()->SetPosition({0, 0, -10});
    // With the camera turned by -90 degrees its own up points along world +x, so a point one unit
    // to the right appears 72 pixels above the middle, at y 288.
    cam->transform()->SetLocalRotationZ(-90);
    cam->SetOrthographicSize(5);
    ExpectNear(cam->WorldToScreenPoint({1, 0, 0}), {640, 360 - 72, 10});
}

TEST(Camera, ViewMatrixIsTheMappingTheConversionsUse) {
    World world;
    Camera* cam = MakeCamera(world, "Cam", {3, 4, -10}, 6);
    // The turn makes sure that the matrix carries rotation as well as scale and offset; without it
    // a matrix that left rotation out would pass.
    cam->transform()->SetLocalRotationZ(15);
    Affine2 m = cam->ViewMatrix();
    Vector2 s = m.Apply({7, -2});
    Vector3 viaPoint = cam->WorldToScreenPoint({7, -2, 0});
    EXPECT_NEAR(s.x, viaPoint.x, 1e-3f);
    EXPECT_NEAR(s.y, viaPoint.y, 1e-3f);
}

TEST(Camera, TooSmallASizeIsRefused) {
    World world;
    Camera* cam = MakeCamera(world, "Cam");
    LogCapture capture;
    // A size of 0 would make the view zero units high and leave pixels per unit without a finite
    // value.
    cam->SetOrthographicSize(0);
    // Only a size above 0 is required here, not a particular one; the round trip below then shows
    // that the conversions still work.
    EXPECT_GT(cam->orthographicSize(), 0);
    EXPECT_TRUE(capture.Contains("too small"));
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({1, 1, 0})), {1, 1, 0});
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCameraElseTheFirst) {
    World world;
    // With no camera in the world the answer is null, so callers have to check for it.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera(world, "First");
    Camera* second = MakeCamera(world, "Second");
    EXPECT_EQ(Camera::main(), first);
    // The tag outranks creation order: the second camera wins although the first is older.
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    // A disabled component and an inactive object both take a camera out of the choice, even a
    // tagged one, and the untagged first camera stands in.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    second->SetEnabled(true);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    second->gameObject()->SetActive(true);
    // Re-enabling the first keeps creation order for "the first camera".
    second->gameObject()->SetTag("Untagged");
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    // Destroying is deferred, so the frame has to run before the camera drops out of the choice.
    Destroy(first->gameObject());
    world.RunFrames(1);  // destruction takes effect at the end of the frame
    EXPECT_EQ(Camera::main(), second);
    second->SetDepth(-1);
    Camera* third = MakeCamera(world, "Third");
    auto all = Camera::allCameras();
    // The destroyed camera must be gone from the list as well. The assert guards the indexing that
    // follows.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], second);
    EXPECT_EQ(all[1], third);
}

TEST(Camera, LoadsFromContent) {
    World world;
    ContentErrors errors;
    auto t = Resources::ParseTemplate(R"(
name: Main Camera
tag: MainCamera
position: [1, 2, -10]
components:
  - type: Camera
    orthographicSize: 4.5
    backgroundColor: "#102030"
)",
                                      "Cam.yaml", errors);
    // The assert stops the test before the template is used. The message is built only on failure,
    // so the first error is not read from an empty list.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    GameObject* go = world.Instantiate(t->root());
    Camera* cam = go->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 4.5f);
    EXPECT_NEAR(cam->backgroundColor().g, 0x20 / 255.f, 1e-4f);
    // Half the view is 8 by 4.5 units, added to the centre (1, 2). A viewport depth of 0 gives the
    // camera's own plane, z -10.
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 0}), {1 + 8, 2 + 4.5f, -10});

    ContentErrors bad;
    Resources::ParseTemplate("name: C\ncomponents:\n  - type: Camera\n    orthographicSise: 3\n", "Bad.yaml",
                             bad);
    // The misspelt field must give exactly one error, which names the file and the field as
    // written, so that an author can find it.
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].file, "Bad.yaml");
    EXPECT_NE(bad[0].message.find("orthographicSise"), std::string::npos);
}

// ---------------------------------------------------------------- camera follow

class CameraFollowTest : public ::testing::Test {
protected:
    // The world holds the objects; the two pointers below only refer to components in it, and each
    // test gets a fresh set.
    World world;
    Camera* cam = nullptr;
    CameraFollow* follow = nullptr;
    // Zero smoothness makes the camera reach its goal within one frame, so tests can compare exact
    // positions after a single frame. Tests of smoothing set their own values.
    void SetUp() override {
        cam = MakeCamera(world, "Main Camera", {0, 0, -10}, 5);
        cam->gameObject()->SetTag("MainCamera");
        follow = cam->gameObject()->AddComponent<CameraFollow>();
        follow->followSmoothness = 0;
        follow->sizeSmoothness = 0;
        // One unit of space is kept between a target and the edge of the view, which is the + 1 in
        // the expected sizes further down.
        follow->padding = {1, 1};
        // The limits hold for the size before zoom; the zoom tests go below 4.
        follow->minSize = 4;
        follow->maxSize = 20;
    }
    // Only creates the object. It has no effect on the camera until the test hands the transform
    // to AddCameraTarget.
    Transform* Target(const char* name, Vector3 pos) {
        GameObject* g = world.CreateGameObject(name);
        g->transform()->SetPosition(pos);
        return g->transform();
    }
    Vector3 CamPos() const { return cam->transform()->position(); }
    // The edges count as inside, and depth is ignored.
    bool InView(Vector3 p) const {
        Vector3 v = cam->WorldToViewportPoint(p);
        return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
};

TEST_F(CameraFollowTest, InstanceIsTheFollowOnTheMainCamera) { EXPECT_EQ(CameraFollow::Instance(), follow); }

TEST_F(CameraFollowTest, FollowsOneTargetAndKeepsItsDepth) {
    Transform* player = Target("Player", {3, 2, 0});
    follow->AddCameraTarget(player);
    world.RunFrames(1);
    // Only x and y come from the target. The camera keeps z -10, as taking the target's z of 0
    // would bring it into the plane it looks at.
    ExpectNear(CamPos(), {3, 2, -10});
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 4);  // one target: the smallest size
    player->SetPosition({-5, 1, 0});
    world.RunFrames(1);
    ExpectNear(CamPos(), {-5, 1, -10});
}

TEST_F(CameraFollowTest, TargetOffsetsShiftTheAim) {
    Transform* player = Target("Player", {3, 2, 0});
    // The arguments are the two influences, the blend time and the offset. With a blend time of 0
    // the target counts in full from the first frame, so y is 2 + 1.5.
    follow->AddCameraTarget(player, 1, 1, 0, {0, 1.5f});
    world.RunFrames(1);
    ExpectNear(CamPos(), {3, 3.5f, -10});
}

// The centre is the average weighted by influence: with 1 and 3 it is (-10 * 1 + 10 * 3) / 4 = 5.
// A target with influence 0 pulls neither the centre nor the size, so only A has to be in view
// then.
TEST_F(CameraFollowTest, TwoTargetsAreFramedAroundTheirInfluenceWeightedCentre) {
    struct Case {
        float influenceB;
        float centreX;
    } cases[] = {{1, 0}, {3, 5}, {0, -10}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.influenceB);
        // The follow is shared by the cases, so the targets of the case before must go, or they
        // would still weigh in.
        follow->RemoveAllCameraTargets();
        Transform* a = Target("A", {-10, 0, 0});
        Transform* b = Target("B", {10, 0, 0});
        follow->AddCameraTarget(a, 1, 1);
        follow->AddCameraTarget(b, c.influenceB, 1);
        world.RunFrames(1);
        EXPECT_NEAR(CamPos().x, c.centreX, 1e-3f);
        EXPECT_TRUE(InView(a->position()));
        if (c.influenceB > 0) {
            EXPECT_TRUE(InView(b->position()));
        }
        // Framing is tight: the farther target sits one padding inside the edge.
        if (c.influenceB > 0) {
            // For a centre of 5 the farther target is A at distance 15, so half the width is 16
            // and the size 16 / (16 / 9) = 9, inside the limits of 4 and 20.
            float far = std::max(std::fabs(-10 - c.centreX), std::fabs(10 - c.centreX));
            EXPECT_NEAR(cam->orthographicSize(), (far + 1) / Camera::aspect(), 1e-3f);
        }
    }
}

TEST_F(CameraFollowTest, SizeGrowsAsTargetsSpreadAndStaysInItsLimits) {
    Transform* a = Target("A", {0, 0, 0});
    Transform* b = Target("B", {0, 0, 0});
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(b);
    float last = 0;
    for (float spread : {1.f, 5.f, 9.f, 15.f, 40.f, 100.f}) {
        b->SetPosition({0, spread, 0});
        world.RunFrames(1);
        float size = cam->orthographicSize();
        EXPECT_GE(size, last);
        EXPECT_GE(size, 4);
        EXPECT_LE(size, 20);
        // The exact size is checked only while the upper limit is not reached. A spread of 5 asks
        // for 3.5 and gets 4, 15 gives 8.5, and 40 would need 21 and gets 20.
        if (spread / 2 + 1 <= 20) {
            EXPECT_NEAR(size, std::max(4.f, spread / 2 + 1), 1e-3f);
        }
        last = size;
    }
    EXPECT_FLOAT_EQ(last, 20);
}

TEST_F(CameraFollowTest, TargetsBlendInAndOutOverTheirDurations) {
    Transform* a = Target("A", {0, 0, 0});
    Transform* b = Target("B", {10, 0, 0});
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(b, 1, 1, 1.f);
    // 30 frames are half of the one second blend, so the centre is 10 * 0.5 / (1 + 0.5) = 3.33.
    world.RunFrames(30);  // half blended: weights 1 and 0.5
    EXPECT_NEAR(CamPos().x, 10 * 0.5f / 1.5f, 1e-3f);
    world.RunFrames(30);
    EXPECT_NEAR(CamPos().x, 5, 1e-3f);
    EXPECT_FLOAT_EQ(follow->GetCameraTarget(b)->blend, 1);

    follow->RemoveCameraTarget(b, 0.5f);
    // A removed target can no longer be looked up, yet its entry stays in the list and keeps a
    // falling weight until the blend ends. Code that reads the list must expect such entries.
    EXPECT_EQ(follow->GetCameraTarget(b), nullptr);
    EXPECT_EQ(follow->CameraTargets().size(), 2u);  // still blending out
    world.RunFrames(15);
    EXPECT_NEAR(CamPos().x, 10 * 0.5f / 1.5f, 1e-3f);
    world.RunFrames(15);
    EXPECT_EQ(follow->CameraTargets().size(), 1u);
    EXPECT_NEAR(CamPos().x, 0, 1e-3f);
}

TEST_F(CameraFollowTest, RemovingTakesOneEntryAtATime) {
    Transform* a = Target("A", {0, 0, 0});
    Transform* enemy = Target("Enemy", {6, 0, 0});
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(enemy);
    follow->AddCameraTarget(enemy);  // added twice: counts twice
    world.RunFrames(1);
    // The doubled enemy pulls twice: (0 + 6 + 6) / 3 = 4. After one removal it is (0 + 6) / 2 = 3.
    EXPECT_NEAR(CamPos().x, 4, 1e-3f);
    follow->RemoveCameraTarget(enemy);
    world.RunFrames(1);
    EXPECT_NEAR(CamPos().x, 3, 1e-3f);
    follow->RemoveCameraTarget(enemy);
    follow->RemoveCameraTarget(enemy);  // nothing left to remove
    world.RunFrames(1);
    EXPECT_NEAR(CamPos().x, 0, 1e-3f);
    EXPECT_EQ(follow->CameraTargets().size(), 1u);
}

TEST_F(CameraFollowTest, DestroyedTargetsStopCountingAtOnce) {
    Transform* a = Target("A", {0, 0, 0});
    Transform* enemy = Target("Enemy", {8, 0, 0});
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(enemy);
    world.RunFrames(1);
    EXPECT_NEAR(CamPos().x, 4, 1e-3f);

    // Destroyed during a frame: it no longer counts in that frame's late step.
    GameObject* enemyObj = enemy->gameObject();
    // A delay of 0 runs the call inside the next frame, before the follow's late step, which is
    // the order under test. Destroying from here directly would happen between frames instead.
    DelayedCall(
        0, [enemyObj] { Destroy(enemyObj); }, false);
    world.RunFrames(1);
    EXPECT_NEAR(CamPos().x, 0, 1e-3f);
    EXPECT_EQ(follow->CameraTargets().size(), 1u);
    // One target is left, so the size drops back to the lower limit.
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 4);

    // The last target gone: the camera stays where it was.
    Destroy(a->gameObject());
    // With no targets there is no centre to compute, and the camera must hold its place.
    world.RunFrames(3);
    ExpectNear(CamPos(), {0, 0, -10});
    EXPECT_TRUE(follow->CameraTargets().empty());
}

TEST_F(CameraFollowTest, SmoothFollowClosesInWithoutOvershoot) {
    follow->followSmoothness = 0.2f;
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    // Puts the camera on the target first, so that the approach measured below starts from x 0.
    follow->Reset();
    a->SetPosition({10, 0, 0});
    float last = 0;
    for (int i = 0; i < 60; ++i) {
        world.RunFrames(1);
        float x = CamPos().x;
        // Strict comparisons: the camera has to gain ground every frame and never touch or pass
        // 10. After five time constants the gap is 10 * e^-5, about 0.07, which is above the 9.9
        // asked for.
        EXPECT_GT(x, last);
        EXPECT_LT(x, 10);
        last = x;
    }
    EXPECT_GT(last, 9.9f);  // 1 s is five time constants
    EXPECT_LT(last, 10);
}

TEST_F(CameraFollowTest, ResetJumpsToTheTargetsAtOnce) {
    follow->followSmoothness = 1;
    follow->sizeSmoothness = 1;
    Transform* a = Target("A", {30, -4, 0});
    Transform* b = Target("B", {50, -4, 0});
    follow->AddCameraTarget(a);
    follow->AddCameraTarget(b);
    follow->Shake(1, {0, 1}, 5, 0, 0);
    follow->SetZoom(2, 5);
    // The flags cover the centre, the size and the zoom. A running shake stops too, and the five
    // second zoom goes straight to its end value.
    follow->Reset(true, true, true);
    ExpectNear(CamPos(), {40, -4, -10});
    // Half the distance plus padding is 11, which gives a size of 11 / (16 / 9) = 6.19. The zoom
    // of 2 then halves it to 3.09, below minSize, as zoom applies after the limits.
    EXPECT_NEAR(cam->orthographicSize(), (11 / Camera::aspect() < 4 ? 4 : 11 / Camera::aspect()) / 2, 1e-3f);
    EXPECT_FALSE(follow->IsShaking());
    EXPECT_FLOAT_EQ(follow->ZoomFactor(), 2);

    // Only the centre: the size keeps smoothing.
    a->SetPosition({0, 0, 0});
    b->SetPosition({0, 0, 0});
    float size = cam->orthographicSize();
    // The targets now share one point and ask for a smaller size, so an unchanged size proves that
    // only the centre jumped.
    follow->Reset(true, false, false);
    ExpectNear(CamPos(), {0, 0, -10});
    EXPECT_FLOAT_EQ(cam->orthographicSize(), size);
}

TEST_F(CameraFollowTest, ZoomScalesTheFramingWithinItsLimits) {
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    // One target gives a size of 4, which is divided by the factor. The factor is held between
    // 0.25 and 4, so asking for 100 gives 4 / 4 = 1 and asking for 0.01 gives 4 / 0.25 = 16.
    struct Case {
        float asked, factor, size;
    } cases[] = {{2, 2, 2}, {0.5f, 0.5f, 8}, {100, 4, 1}, {0.01f, 0.25f, 16}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.asked);
        follow->SetZoom(c.asked);
        EXPECT_FLOAT_EQ(follow->ZoomFactor(), c.factor);
        world.RunFrames(1);
        EXPECT_NEAR(cam->orthographicSize(), c.size, 1e-4f);
    }
    LogCapture capture;
    follow->SetZoom(-1);
    // A refused zoom leaves the factor of the last case in place.
    EXPECT_FLOAT_EQ(follow->ZoomFactor(), 0.25f);
    EXPECT_TRUE(capture.Contains("above 0"));
}

TEST_F(CameraFollowTest, ZoomEasesOverItsDuration) {
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    follow->SetZoom(2, 0.5f);
    world.RunFrames(15);
    EXPECT_GT(follow->ZoomFactor(), 1.5f);  // ease-out: past half way at half time
    EXPECT_LT(follow->ZoomFactor(), 2);
    world.RunFrames(15);
    EXPECT_FLOAT_EQ(follow->ZoomFactor(), 2);
    EXPECT_NEAR(cam->orthographicSize(), 2, 1e-4f);
}

TEST_F(CameraFollowTest, BoundariesKeepTheViewInside) {
    follow->useLeftBoundary = follow->useRightBoundary = true;
    follow->leftBoundary = -20;
    follow->rightBoundary = 20;
    follow->useBottomBoundary = true;
    follow->bottomBoundary = 0;
    Transform* a = Target("A", {-19, -10, 0});
    follow->AddCameraTarget(a);
    world.RunFrames(1);
    Vector2 lo, hi;
    cam->ViewBounds(lo, hi);
    // At size 4 the view reaches 7.11 units to each side, so centring on x -19 would show -26.11.
    // The camera is pushed right until its edge, not its centre, lies on the boundary.
    EXPECT_NEAR(lo.x, -20, 1e-3f);
    EXPECT_NEAR(lo.y, 0, 1e-3f);
    // Boundaries narrower than the view: centred between them.
    follow->rightBoundary = -15;
    // The boundaries are now 5 units apart and the view is 14.2 wide, so both cannot hold, and the
    // middle of -20 and -15 is used.
    world.RunFrames(1);
    EXPECT_NEAR(CamPos().x, -17.5f, 1e-3f);
}

TEST_F(CameraFollowTest, CameraWindowLetsTheTargetMoveWithoutMovingTheCamera) {
    follow->cameraWindow = {2, 0};
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    follow->Reset();
    a->SetPosition({1.5f, 3, 0});
    world.RunFrames(1);
    // The window reaches 2 units to each side of the camera, so x 1.5 does not move it. Its height
    // is 0, so y follows exactly.
    ExpectNear(CamPos(), {0, 3, -10});
    a->SetPosition({5, 3, 0});
    world.RunFrames(1);
    // The camera moves only as far as needed to put the target on the window's edge: 5 - 2 = 3.
    ExpectNear(CamPos(), {3, 3, -10});
}

TEST_F(CameraFollowTest, ShakeMovesTheCameraAndReturnsItToRestAfterItsDuration) {
    struct Case {
        Vector2 strength;
        int vibrato;
        float initialAngle;
        Vector3 rotation;
    } cases[] = {
        {{0, 0.5f}, 1, 0, {}},  // a single vertical jolt, as a hit gives
        {{0.5f, 0.5f}, 10, -1, {0, 0, 5}},
    };
    Transform* a = Target("A", {2, 1, 0});
    follow->AddCameraTarget(a);
    follow->Reset();
    for (auto& c : cases) {
        follow->Shake(0.32f, c.strength, c.vibrato, 0.1f, c.initialAngle, c.rotation, 0.041f, false);
        float moved = 0, turned = 0;
        // 19 frames are 0.317 s, just short of the 0.32 s shake, so the shake has to be running in
        // every one of them.
        for (int i = 0; i < 19; ++i) {
            world.RunFrames(1);
            EXPECT_TRUE(follow->IsShaking());
            Vector3 p = CamPos();
            moved = std::max(moved, Vector3::Distance(p, {2, 1, -10}));
            // The difference of angles is taken the short way round, so a small turn to the
            // negative side does not count as nearly 360 degrees.
            turned = std::max(turned, std::fabs(Mathf::DeltaAngle(0, cam->transform()->localRotationZ())));
        }
        EXPECT_GT(moved, 0.2f);
        EXPECT_LE(moved, c.strength.magnitude() + 1e-4f);
        if (c.rotation.z > 0) {
            EXPECT_GT(turned, 1);
        }
        world.RunFrames(1);  // 0.32 s: the shake is over
        EXPECT_FALSE(follow->IsShaking());
        // The tolerance is much tighter than elsewhere, because an offset left behind by each
        // shake would add up over many.
        ExpectNear(CamPos(), {2, 1, -10}, 1e-6f);
        EXPECT_FLOAT_EQ(cam->transform()->localRotationZ(), 0);
    }
    // A first push along the strength turned by the initial angle: straight up at 0 degrees.
    follow->Shake(1, {0, 1}, 1, 0, 0, {}, 0, false);
    world.RunFrames(1);
    ExpectNear(CamPos(), {2, 2, -10});
}

TEST_F(CameraFollowTest, ShakeInGameTimeWaitsOutAPauseUnlessItIgnoresTheTimeScale) {
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    follow->Reset();
    Time::SetTimeScale(0);
    follow->Shake(0.2f, {0, 1}, 2, 0, 0, {}, 0, false);
    // Half a second of frames passes, longer than the shake, but at time scale 0 no game time
    // does.
    world.RunFrames(30);
    EXPECT_TRUE(follow->IsShaking());
    // Stopping puts the camera back at once; no frame runs before the check.
    follow->StopShaking();
    ExpectNear(CamPos(), {0, 0, -10});
    follow->Shake(0.2f, {0, 1}, 2, 0, 0, {}, 0, true);
    // 13 frames are 0.217 s, enough to end a 0.2 s shake that runs on unscaled time.
    world.RunFrames(13);
    EXPECT_FALSE(follow->IsShaking());
    // The time scale is static, not part of this world, so it is put back.
    Time::SetTimeScale(1);
}

TEST_F(CameraFollowTest, ShakeIsRepeatableFromTheSeed) {
    Transform* a = Target("A", {0, 0, 0});
    follow->AddCameraTarget(a);
    follow->Reset();
    auto run = [&] {
        // Seeding inside the lambda gives both runs the same random draws; seeding once outside
        // would let the second run continue the sequence.
        Random::InitState(42);
        follow->Shake(0.5f, {1, 1}, 6, 0.5f, -1, {}, 0.05f, false);
        std::vector<Vector3> path;
        for (int i = 0; i < 10; ++i) {
            world.RunFrames(1);
            path.push_back(CamPos());
        }
        // The shake lasts 0.5 s and only ten frames were taken, so it is stopped to let the next
        // run start from rest.
        follow->StopShaking();
        return path;
    };
    auto first = run(), second = run();
    EXPECT_EQ(first, second);
}

TEST_F(CameraFollowTest, SomeoneElseMovingTheCameraIsFollowedOnFromThere) {
    // This frame lets the follow settle on its own position first, so the move that comes next is
    // a change made behind its back.
    world.RunFrames(1);
    cam->transform()->SetPosition({7, 7, -10});
    world.RunFrames(1);
    ExpectNear(CamPos(), {7, 7, -10});
}

TEST_F(CameraFollowTest, WithoutACameraItSaysSoOnce) {
    GameObject* lone = world.CreateGameObject("Lone");
    LogCapture capture;
    auto* f = lone->AddComponent<CameraFollow>();
    f->AddCameraTarget(lone->transform());
    // Several frames run, so a message repeated every frame would be counted more than once.
    world.RunFrames(3);
    EXPECT_EQ(capture.Count("needs a Camera"), 1u);
}

TEST(CameraFollowContent, TargetsAndSettingsLoadFromATemplate) {
    World world;
    ContentErrors errors;
    auto t = Resources::ParseTemplate(R"(
name: Rig
components: []
children:
  - name: Main Camera
    tag: MainCamera
    position: [0, 0, -10]
    components:
      - type: Camera
      - type: CameraFollow
        followSmoothness: 0
        sizeSmoothness: 0
        minSize: 3
        cameraTargets:
          - { target: Hero, targetInfluenceH: 1, targetInfluenceV: 0.5, targetOffset: [0, 1] }
  - name: Hero
    position: [4, 2, 0]
)",
                                      "Rig.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    GameObject* rig = world.Instantiate(t->root());
    auto* follow = CameraFollow::Instance();
    ASSERT_NE(follow, nullptr);
    ASSERT_EQ(follow->CameraTargets().size(), 1u);
    // The name in the content must resolve to the Hero of this instance, a sibling of the camera
    // under the same rig.
    EXPECT_EQ(follow->CameraTargets()[0].target.get(), rig->transform()->Find("Hero"));
    world.RunFrames(1);
    // Hero at (4, 2) plus the offset (0, 1). The vertical influence of 0.5 changes nothing, as a
    // single target's weight cancels out of the average.
    ExpectNear(follow->transform()->position(), {4, 3, -10});
    EXPECT_FLOAT_EQ(follow->GetComponent<Camera>()->orthographicSize(), 3);

    ContentErrors bad;
    Resources::ParseTemplate(
        "name: C\ncomponents:\n  - type: CameraFollow\n    cameraTargets:\n      - { target: Nowhere }\n",
        "BadRig.yaml", bad);
    // A target name that matches no object is a content error at parse time, not a silent gap at
    // run time.
    ASSERT_FALSE(bad.empty());
    EXPECT_EQ(bad[0].file, "BadRig.yaml");
}

}  // namespace
