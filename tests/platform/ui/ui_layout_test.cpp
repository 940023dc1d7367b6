// Rectangles of UI elements from anchors, pivots and sizes, and how they follow their parents.
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;

namespace {

// One row of the table: the inputs of a RectTransform placed directly under the canvas, and the
// rectangle they must give on the 1280 x 720 screen.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  // canvas space: (0, 0) bottom-left of the screen
};

// Writes the case as a document with a single element E under the canvas, so the table also
// exercises the loading of these fields and not just the arithmetic.
std::string Yaml(const LayoutCase& c) {
    auto v = [](Vector2 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; };
    return "name: Canvas\ncomponents:\n  - type: Canvas\nchildren:\n  - name: E\n    components:\n"
           "      - type: RectTransform\n        anchorMin: " +
           v(c.anchorMin) + "\n        anchorMax: " + v(c.anchorMax) + "\n        pivot: " + v(c.pivot) +
           "\n        sizeDelta: " + v(c.sizeDelta) + "\n        anchoredPosition: " + v(c.anchoredPosition) +
           "\n";
}

// Takes corner 0 as the minimum and corner 2, the opposite one, as the maximum. That describes the
// element fully only while it is not rotated.
Rect WorldRect(GameObject* g) {
    Vector3 c[4];
    g->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
}

// Compares with a small tolerance, since the edges come out of float sums and products. The text
// in what tells which case or step failed.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class LayoutTable : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

}  // namespace

// The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at its
// share of the span plus anchoredPosition. For StretchWithInsets the width is 1280 - 40 = 1240 and
// the pivot is at x = 640, so the left edge is 640 - 620 = 20. Likewise the height is 700 and the
// bottom edge 360 - 350 = 10.
TEST_P(LayoutTable, AnchorsPivotAndSizeGiveTheRectangle) {
    const LayoutCase& c = GetParam();
    ASSERT_NE(Load(Yaml(c)), nullptr);
    ExpectRect(WorldRect(Find("Canvas/E")), c.expected, c.name);
}

// LeftHalfPivotRight shows the pivot at work: the span is 640 wide, the pivot is its right edge at
// 640 - 10 = 630, and so the left edge falls at -10, off the screen. The lambda turns each case's
// name into the test's suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutCase{
            "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {540, 310, 200, 100}},
        LayoutCase{"CentreOffset",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {200, 100},
                   {30, -40},
                   {570, 270, 200, 100}},
        LayoutCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {150, 50}, {20, -10}, {20, 660, 150, 50}},
        LayoutCase{"BottomRightPivotCentre",
                   {1, 0},
                   {1, 0},
                   {0.5f, 0.5f},
                   {100, 60},
                   {-60, 40},
                   {1170, 10, 100, 60}},
        LayoutCase{
            "StretchWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10, 1240, 700}},
        LayoutCase{"TopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {0, 640, 1280, 80}},
        LayoutCase{"LeftHalfPivotRight", {0, 0}, {0.5f, 1}, {1, 0.5f}, {0, 0}, {-10, 0}, {-10, 0, 640, 720}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// With a centred pivot a negative sizeDelta is taken off both sides equally. The lower half of the
// panel is 400 x 150, so -20 and -10 leave 380 x 140 around its centre at (940, 485).
TEST_F(UIFixture, NestedStretchFollowsItsParentsRectangle) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: Panel
    components: [{ type: RectTransform, sizeDelta: [400, 300], anchoredPosition: [100, 50], pivot: [0, 0] }]
    children:
      - name: Inner
        components: [{ type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 0.5], sizeDelta: [-20, -10], pivot: [0.5, 0.5] }]
)"),
              nullptr);
    // Panel: bottom-left at the centre of the screen plus (100, 50).
    ExpectRect(WorldRect(Find("Canvas/Panel")), {740, 410, 400, 300}, "panel");
    // Inner: the lower half of the panel, 10 and 5 in from each side.
    ExpectRect(WorldRect(Find("Canvas/Panel/Inner")), {750, 415, 380, 140}, "inner");
}

TEST_F(UIFixture, ResizedParentKeepsTheAnchoredPositionOfItsChildren) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: Panel
    components: [{ type: RectTransform, sizeDelta: [400, 300] }]
    children:
      - name: Corner
        components: [{ type: RectTransform, anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], sizeDelta: [50, 20], anchoredPosition: [10, -10] }]
)"),
              nullptr);
    // Lets the layout settle at the old size first, so that the next frame has a real change of
    // the parent to follow.
    Frame();
    auto* panel = Get<RectTransform>("Canvas/Panel");
    // The panel grows around its centre to span 340 to 940 across and 110 to 610 up. The corner's
    // top is then at 600 and, being 20 high, its bottom at 580.
    panel->SetSizeDelta({600, 500});
    Frame();
    // Still 10 in from the left and 10 down from the top of the bigger panel.
    ExpectRect(WorldRect(Find("Canvas/Panel/Corner")), {640 - 300 + 10, 360 + 250 - 30, 50, 20}, "corner");
    EXPECT_EQ(Get<RectTransform>("Canvas/Panel/Corner")->anchoredPosition(), (Vector2{10, -10}));
}

// Anchors and pivot all at the bottom-left make the anchored position and the world position the
// same numbers, so each can be checked directly against the other.
TEST_F(UIFixture, MovingTheTransformMovesTheElementAndItsAnchoredPosition) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: E
    components: [{ type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [10, 10], anchoredPosition: [5, 5] }]
)"),
              nullptr);
    GameObject* e = Find("Canvas/E");
    EXPECT_EQ(Vector2(e->transform()->position()), (Vector2{5, 5})) << "world position is the screen point";
    e->transform()->SetPosition({300, 200, 0});  // what drag code and physics do
    // The anchored position is read a frame after the transform was moved. In the other direction,
    // below, the new world position is expected at once, without a frame.
    Frame();
    EXPECT_EQ(e->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{300, 200}));
    ExpectRect(WorldRect(e), {300, 200, 10, 10}, "moved");
    e->GetComponent<RectTransform>()->SetAnchoredPosition({1, 2});
    EXPECT_EQ(Vector2(e->transform()->position()), (Vector2{1, 2}));
}

TEST_F(UIFixture, ReparentingWithoutMovingKeepsTheAnchoredPositionWithMovingKeepsTheWorldPosition) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: A
    components: [{ type: RectTransform, sizeDelta: [200, 200], anchoredPosition: [-300, 0] }]
  - name: B
    components: [{ type: RectTransform, sizeDelta: [400, 400], anchoredPosition: [200, 0] }]
  - name: Item
    components: [{ type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [20, 20], anchoredPosition: [15, 25] }]
  - name: Other
    components: [{ type: RectTransform, sizeDelta: [20, 20], anchoredPosition: [100, 100] }]
)"),
              nullptr);
    Frame();
    GameObject* item = Find("Canvas/Item");
    // With false the item keeps its anchored offset of (15, 25) and measures it from its new
    // parent's corner, so it moves on the screen.
    item->transform()->SetParent(Find("Canvas/A")->transform(), false);
    Frame();
    // Bottom-left of A is (640 - 300 - 100, 360 - 100).
    ExpectRect(WorldRect(item), {240 + 15, 260 + 25, 20, 20}, "kept anchored");
    GameObject* other = Find("Canvas/Other");
    Vector3 before = other->transform()->position();
    // With true the element stays at (740, 460) on the screen. Seen from the centre of B at (840,
    // 360) that is (-100, 100), so here it is the offset that has to give way.
    other->transform()->SetParent(Find("Canvas/B")->transform(), true);
    Frame();
    EXPECT_EQ(other->transform()->position(), before);
}

TEST_F(UIFixture, ChangingAnchorsKeepsTheAnchoredPosition) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: E
    components: [{ type: RectTransform, sizeDelta: [100, 100], anchoredPosition: [10, 0] }]
)"),
              nullptr);
    auto* rt = Get<RectTransform>("Canvas/E");
    // Only the anchors change, so the unchanged offset of 10 now counts from the corner (1280,
    // 720) and the element jumps there, partly off the screen.
    rt->SetAnchors({1, 1}, {1, 1});
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{10, 0}));
    ExpectRect(WorldRect(Find("Canvas/E")), {1280 + 10 - 50, 720 - 50, 100, 100}, "at the top-right anchor");
    // Both anchors are at one point, so the span adds nothing and the width asked for is the width
    // of the element.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 40);
    EXPECT_FLOAT_EQ(rt->size().x, 40);
}

// The holder is shifted and doubled on purpose: a canvas that inherited either would show E off
// centre or 20 x 20 instead of 10 x 10.
TEST_F(UIFixture, CanvasesSitOnTheScreenWhateverTheirParents) {
    GameObject* holder = world.CreateGameObject("Manager");
    holder->transform()->SetPosition({-50, 30, 0});
    holder->transform()->SetLocalScale({2, 2, 1});
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n  - name: E\n    components: [{ "
                   "type: RectTransform, sizeDelta: [10, 10] }]\n"),
              nullptr);
    GameObject* canvas = Find("Canvas");
    // Passing false asks for no adjustment that would cancel the holder's shift and scale, so it
    // is the canvas itself that has to disregard them.
    canvas->transform()->SetParent(holder->transform(), false);
    Frame();
    EXPECT_EQ(Vector2(canvas->transform()->position()), (Vector2{640, 360}));
    ExpectRect(WorldRect(Find("Manager/Canvas/E")), {635, 355, 10, 10}, "unscaled, centred");
}

// Turned and doubled, the 100 x 50 element stands 100 wide and 200 high on the screen around (740,
// 360). It reaches up to y = 460, so 380 is inside and 480 is not.
TEST_F(UIFixture, ScreenPointToLocalPointFollowsScaleAndRotation) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: E
    scale: [2, 2]
    rotation: 90
    components: [{ type: RectTransform, sizeDelta: [100, 50], anchoredPosition: [100, 0] }]
)"),
              nullptr);
    auto* rt = Get<RectTransform>("Canvas/E");
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {740, 380}, local));
    // 20 up on the screen is 10 along the element's own x (turned a quarter, doubled).
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {740, 380}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {740, 480}))
        << "beyond the scaled length";
    // A scale of zero squeezes the whole element into one point, so no local point can be worked
    // out. The call must report that by returning false.
    rt->transform()->SetLocalScale({0, 0, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {740, 380}, local))
        << "collapsed";
}

// Nothing here adds a RectTransform by hand. Adding the Image must bring one, 100 x 100 and
// centred on the canvas.
TEST_F(UIFixture, GraphicsBringTheirOwnRectangle) {
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* stick = world.CreateGameObject("Stick", canvas->transform());
    stick->AddComponent<Image>();
    auto* rt = stick->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->size(), (Vector2{100, 100}));
    EXPECT_EQ(Vector2(stick->transform()->position()), (Vector2{640, 360}));
}

TEST_F(UIFixture, TweensOfTheTransformMoveTheElement) {
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n  - name: E\n    components: [{ "
                   "type: RectTransform, sizeDelta: [10, 10] }]\n"),
              nullptr);
    GameObject* e = Find("Canvas/E");
    DOLocalMove(e->transform(), {0, 100, 0}, 0.5f);
    // Forty frames of a sixtieth of a second are about 0.67 s, past the tween's 0.5 s, so the end
    // value is exact and not still on its way.
    Frame(40);
    // The element's anchors and the canvas's pivot are both at the centre, so the tweened local
    // position and the anchored position are the same numbers.
    EXPECT_EQ(e->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{0, 100}));
    ExpectRect(WorldRect(e), {635, 455, 10, 10}, "after the tween");
}
