// Pointer hit tests: drawing order, pointer-transparent visuals, clipping, canvases, hover.
#include <gtest/gtest.h>

#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;

namespace {

// Reduces hits to object names in the order they came, so comparing two vectors checks the order
// and the number of hits as well as who was hit.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
}

// Three overlapping squares around the centre of the screen; Front is the last sibling.
const char* kStack = R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: Back
    components: [{ type: RectTransform, sizeDelta: [300, 300] }, { type: Image }]
    children:
      - name: BackChild
        components: [{ type: RectTransform, sizeDelta: [100, 100], anchoredPosition: [-50, 0] }, { type: Image }]
  - name: Ghost
    components: [{ type: RectTransform, sizeDelta: [300, 300] }, { type: Image, raycastTarget: false }]
  - name: Front
    components: [{ type: RectTransform, sizeDelta: [100, 100], anchoredPosition: [50, 0] }, { type: Image }]
  - name: Plain
    components: [{ type: RectTransform, sizeDelta: [500, 500] }]
)";

}  // namespace

// With the centre at (640, 360), Back covers x 490..790, BackChild 540..640 and Front 640..740.
// Ghost lies over Back at all three of the first points, and Plain, the last sibling, covers them
// too. Neither may show up: Ghost has raycastTarget off and Plain has no visual.
TEST_F(UIFixture, HitsComeTopmostFirstAndSkipVisualsThatLetThePointerThrough) {
    ASSERT_NE(Load(kStack), nullptr);
    Frame();
    EXPECT_EQ(Names(ui()->RaycastAll({690, 360})), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(Names(ui()->RaycastAll({590, 360})), (std::vector<std::string>{"BackChild", "Back"}));
    // y 480 is above BackChild and Front, which both end at y 410, but still inside Back, which
    // reaches 510.
    EXPECT_EQ(Names(ui()->RaycastAll({640, 480})), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(ui()->RaycastAll({100, 100}).empty()) << "an element without a visual is never hit";
    auto hits = ui()->RaycastAll({690, 360});
    ASSERT_EQ(hits.size(), 2u);
    // Depth must agree with the list order: Front, drawn later, has the greater value.
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].graphic, Find("Canvas/Front")->GetComponent<Image>());
}

// The changes below are followed by a raycast with no frame in between, so the hit test has to
// read the current state of the objects rather than a list built during the last frame.
TEST_F(UIFixture, InactiveGroupedAndCollapsedElementsAreNotHit) {
    ASSERT_NE(Load(kStack), nullptr);
    Frame();
    Find("Canvas/Front")->SetActive(false);
    EXPECT_EQ(Names(ui()->RaycastAll({690, 360})), (std::vector<std::string>{"Back"}));
    // Both Back and BackChild lie under (590, 360), so an empty result shows that the group on the
    // parent also covers the child.
    Find("Canvas/Back")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_TRUE(ui()->RaycastAll({590, 360}).empty())
        << "the group lets the pointer through to its whole subtree";
    // The group is switched off first; otherwise it would already empty the result and the zero
    // scale would prove nothing.
    Find("Canvas/Back")->GetComponent<CanvasGroup>()->SetEnabled(false);
    Find("Canvas/Back")->transform()->SetLocalScale({0, 0, 1});
    EXPECT_TRUE(ui()->RaycastAll({640, 480}).empty());
}

// Both squares fill the same 100 x 100 area at the centre, so sortingOrder alone can explain which
// comes first. Top is loaded before Low, which would put it underneath if loading order decided.
TEST_F(UIFixture, HigherSortOrderCanvasesAreOnTopWhateverTheirPlaceInTheScene) {
    ASSERT_NE(Load("name: Top\ncomponents: [{ type: Canvas, sortingOrder: 5 }]\nchildren:\n  - name: A\n"
                   "    components: [{ type: RectTransform, sizeDelta: [100, 100] }, { type: Image }]\n"),
              nullptr);
    ASSERT_NE(Load("name: Low\ncomponents: [{ type: Canvas, sortingOrder: -1 }]\nchildren:\n  - name: B\n"
                   "    components: [{ type: RectTransform, sizeDelta: [100, 100] }, { type: Image }]\n"),
              nullptr);
    Frame();
    auto hits = ui()->RaycastAll({640, 360});
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(hits[0].sortingOrder, 5);
    // A plain field write with no frame after it: 9 now beats 5, and the next raycast must already
    // give the reversed order.
    Get<Canvas>("Low")->sortingOrder = 9;
    EXPECT_EQ(Names(ui()->RaycastAll({640, 360})), (std::vector<std::string>{"B", "A"}));
}

// View spans y 310..410 and Long y 160..560. At y 380 both contain the point; at y 500 Long alone
// does, so the mask decides that case. View itself is missing from the results because it has no
// visual.
TEST_F(UIFixture, MasksClipHitsOfTheirDescendants) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: View
    components: [{ type: RectTransform, sizeDelta: [100, 100] }, { type: RectMask2D }]
    children:
      - name: Long
        components: [{ type: RectTransform, sizeDelta: [100, 400] }, { type: Image }]
)"),
              nullptr);
    Frame();
    EXPECT_EQ(Names(ui()->RaycastAll({640, 380})), (std::vector<std::string>{"Long"}));
    EXPECT_TRUE(ui()->RaycastAll({640, 500}).empty()) << "outside the mask";
    // With the mask disabled, the same point that was rejected above hits Long again.
    Get<RectMask2D>("Canvas/View")->SetEnabled(false);
    EXPECT_EQ(Names(ui()->RaycastAll({640, 500})), (std::vector<std::string>{"Long"}));
}

// The call without an argument follows the mouse, and the one with an id follows that finger. A
// frame runs after each event before the question is asked.
TEST_F(UIFixture, PointerOverUIIsVisibleToGameCode) {
    ASSERT_NE(Load(kStack), nullptr);
    MoveTo({690, 360});
    EXPECT_TRUE(ui()->IsPointerOverGameObject());
    MoveTo({100, 100});
    EXPECT_FALSE(ui()->IsPointerOverGameObject());
    // A finger is asked for by its id while it is down.
    Send(Finger(SDL_FINGERDOWN, 3, {590, 360}));
    Frame();
    EXPECT_TRUE(ui()->IsPointerOverGameObject(3));
    Send(Finger(SDL_FINGERUP, 3, {590, 360}));
    Frame();
    EXPECT_FALSE(ui()->IsPointerOverGameObject(3));
    // This form takes a point instead of a pointer: the last mouse move went to (100, 100) and the
    // finger is up, yet Back is found at (640, 480).
    EXPECT_TRUE(ui()->IsPointerOverUI({640, 480}));
}

namespace {
// Appends each enter and exit with the object's name to a list shared by several instances, so the
// order between objects can be compared. The handlers use log without a null check, so it must be
// set before the pointer first reaches the object.
struct HoverLog : Component, IPointerEnterHandler, IPointerExitHandler {
    PURRO_COMPONENT(HoverLog)
public:
    std::vector<std::string>* log = nullptr;
    // Left empty because log is set from code and has no place in YAML.
    template <class V>
    void Fields(V&) {}
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + gameObject()->name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + gameObject()->name()); }
};
PURRO_REGISTER_COMPONENT(HoverLog)
}  // namespace

TEST_F(UIFixture, EnterAndExitFollowThePointerAcrossTheHierarchy) {
    ASSERT_NE(Load(kStack), nullptr);
    std::vector<std::string> log;
    // All three objects write to the same vector, which keeps their events in one sequence.
    for (const char* p : {"Canvas/Back", "Canvas/Back/BackChild", "Canvas/Front"})
        Find(p)->AddComponent<HoverLog>()->log = &log;
    MoveTo({590, 360});  // over BackChild, inside Back
    MoveTo({640, 480});  // Back only
    MoveTo({690, 360});  // Front (Back is a sibling, not a parent)
    MoveTo({100, 100});
    // Entering runs from the innermost object outwards. Moving from BackChild to bare Back gives
    // one exit and no second enter, since Back stayed hovered. At (690, 360) the pointer is still
    // inside Back's rectangle, but Front is on top and Back is not its parent, so Back is left
    // before Front is entered.
    EXPECT_EQ(log, (std::vector<std::string>{"enter BackChild", "enter Back", "exit BackChild", "exit Back",
                                             "enter Front", "exit Front"}));
}
