// Canvases that hang in the world: placed over their point as the camera sees it, scaled with
// the zoom, shown only once placed, and never in the pointer's way.
#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;

namespace {

// A character at (12, 3) with a bar 4 pixels above the point 1 unit over its origin; `extra`
// adds components to the canvas.
std::string Character(const std::string& extra = "") {
    return R"(name: Chara
position: [12, 3]
children:
  - name: Over
    components:
      - { type: Canvas }
      - { type: WorldCanvas, offset: [0, 1], referenceSize: 5 }
)" + extra +
           R"(    children:
      - name: Bar
        components: [{ type: RectTransform, sizeDelta: [60, 10], anchoredPosition: [0, 4] }, { type: Image }]
)";
}

struct WorldCanvasTest : UIFixture {
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* go = world.CreateGameObject("Main Camera");
        go->transform()->SetPosition({10, 2, -10});
        cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(5);  // 72 reference pixels a unit
    }
    GameObject* Bar() { return Find("Chara/Over/Bar"); }
};

}  // namespace

TEST_F(WorldCanvasTest, ElementsSitOverTheirPointAndFollowItAndTheZoom) {
    struct Case {
        const char* what;
        Vector3 camera;
        float size;
        Vector3 chara;
        Vector2 centre;
        float scale;
    };
    const Case cases[] = {
        // (12, 4) is 2 right of and 2 above the camera: 144 pixels each way, then 4 up.
        {"over its point", {10, 2, -10}, 5, {12, 3, 0}, {640 + 144, 360 + 144 + 4}, 1},
        {"the character moved", {10, 2, -10}, 5, {9, 1, 0}, {640 - 72, 360 + 4}, 1},
        {"the camera moved", {12, 4, -10}, 5, {12, 3, 0}, {640, 364}, 1},
        // Zoomed out twice as far: 36 pixels a unit, and the bar is half as big.
        {"zoomed out", {10, 2, -10}, 10, {12, 3, 0}, {640 + 72, 360 + 72 + 2}, 0.5f},
    };
    ASSERT_NE(Load(Character()), nullptr);
    for (const Case& c : cases) {
        cam->transform()->SetPosition(c.camera);
        cam->SetOrthographicSize(c.size);
        Find("Chara")->transform()->SetPosition(c.chara);
        Frame();
        Vector2 at = Centre(Bar());
        EXPECT_NEAR(at.x, c.centre.x, 0.01f) << c.what;
        EXPECT_NEAR(at.y, c.centre.y, 0.01f) << c.what;
        EXPECT_NEAR(Bar()->transform()->localScale().x, c.scale, 1e-4f) << c.what;
    }
}

TEST_F(WorldCanvasTest, NothingShowsBeforeTheFirstPlacement) {
    ASSERT_NE(Load(Character()), nullptr);
    auto* group = Get<CanvasGroup>("Chara/Over");
    ASSERT_NE(group, nullptr) << "a world canvas brings its own group";
    EXPECT_EQ(group->alpha, 0) << "a bar never flashes at the middle of the screen";
    Frame();
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(WorldCanvasTest, AnAuthoredGroupKeepsItsAlphaButNeverTakesThePointer) {
    ASSERT_NE(Load(Character("      - { type: CanvasGroup, alpha: 0.5 }\n")), nullptr);
    Frame();
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("Chara/Over")->alpha, 0.5f);
    Vector2 at = Centre(Bar());
    EXPECT_TRUE(ui()->RaycastAll(at).empty()) << "a press over a character goes to the game";
    EXPECT_FALSE(ui()->IsPointerOverUI(at));
}

TEST_F(WorldCanvasTest, WithoutACameraItWaitsHidden) {
    world.DestroyImmediate(cam->gameObject());
    ASSERT_NE(Load(Character()), nullptr);
    Frame(2);
    EXPECT_EQ(Get<CanvasGroup>("Chara/Over")->alpha, 0);
}
