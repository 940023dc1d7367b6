// Scroll views: dragging, the wheel, limits (clamped and elastic), inertia, clipping.
#include <gtest/gtest.h>

#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;
using ui_test::UITestProbe;

namespace {

// A 300 x 200 viewport in the middle of the screen (y 260..460) over a 600 high list of ten
// 50 high buttons, 60 apart from the top.
std::string ListYaml(const std::string& movement, bool inertia) {
    // Content is anchored and pivoted at its top edge, so its offset is 0 at the top of the list
    // and grows as it moves up, to 600 - 200 = 400 at the end. The view's Image is fully
    // transparent but still gives the pointer something to hit in the gaps between buttons.
    std::string y = R"(name: Canvas
components: [{ type: Canvas }, { type: UITestProbe }]
children:
  - name: List
    components:
      - { type: RectTransform, sizeDelta: [300, 200] }
      - { type: Image, color: "#00000000" }
      - type: ScrollRect
        content: { path: List/Content, component: RectTransform }
        horizontal: false
        movementType: )" +
                    movement + "\n        inertia: " + (inertia ? "true" : "false") + R"(
    children:
      - name: Content
        components: [{ type: RectTransform, anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 600] }]
        children:
)";
    // Item i spans 60 * i to 60 * i + 50 below the top. Its button calls Count with i on the probe
    // at the root, so a click on Item4 is recorded as "Count:4".
    for (int i = 0; i < 10; ++i)
        y += "          - name: Item" + std::to_string(i) +
             "\n            components:\n"
             "              - { type: RectTransform, anchorMin: [0.5, 1], anchorMax: [0.5, 1], pivot: [0.5, "
             "1], sizeDelta: [280, 50], anchoredPosition: [0, " +
             std::to_string(-60 * i) +
             "] }\n              - { type: Image }\n"
             "              - { type: Button, onClick: [{ target: ., component: UITestProbe, method: Count, "
             "arg: " +
             std::to_string(i) + " }] }\n";
    return y;
}

}  // namespace

// Tests must call Build before anything else, since the pointers are null until then.
class ScrollTest : public UIFixture {
protected:
    ScrollRect* list = nullptr;
    RectTransform* content = nullptr;
    UITestProbe* probe = nullptr;
    void Build(const std::string& movement, bool inertia = false) {
        ASSERT_NE(Load(ListYaml(movement, inertia)), nullptr);
        list = Get<ScrollRect>("Canvas/List");
        content = Get<RectTransform>("Canvas/List/Content");
        probe = Get<UITestProbe>("Canvas");
        // Lays the list out before the first input arrives.
        Frame();
    }
    // How far the list is scrolled down: 0 at the top, 400 at the end.
    float Offset() { return content->anchoredPosition().y; }
};

TEST_F(ScrollTest, DraggingMovesTheContentWithThePointerWithinItsLimits) {
    Build("Clamped");
    // The drag begins past the threshold, at the first move (y 420): the content follows from there.
    Drag({640, 400}, {640, 500});
    EXPECT_FLOAT_EQ(Offset(), 80);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "horizontal scrolling is off";
    EXPECT_TRUE(probe->calls.empty()) << "a drag that began on a button is no click";
    // Four steps of 125: the drag begins at y 425 and follows 375 to 800, so 80 + 375 = 455 would
    // be reached without the limit.
    Drag({640, 300}, {640, 800}, 4);  // far past the end of the list
    EXPECT_FLOAT_EQ(Offset(), 400) << "clamped: the last item at the bottom of the view";
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-4f);
    // Steps of 50 begin the drag at y 400, leaving 150 of downward movement to take off the
    // offset.
    Drag({640, 450}, {640, 250}, 4);
    EXPECT_FLOAT_EQ(Offset(), 400 - 150);
    // Normalized position runs the other way from the offset: 1 is the top and 0 the end.
    list->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(Offset(), 0);
}

// Spelled out instead of using Drag, because the stretched offset has to be read while the button
// is still held.
TEST_F(ScrollTest, ElasticOvershootIsPulledBackAfterTheDrag) {
    Build("Elastic");
    Press({640, 400});
    for (int y = 390; y >= 250; y -= 20) MoveTo({640, static_cast<float>(y)});
    float stretched = Offset();
    EXPECT_LT(stretched, 0) << "pulled past the top";
    EXPECT_GT(stretched, -130) << "but less than the pointer moved";
    Release({640, 250});
    Frame();
    EXPECT_LT(Offset(), 0);
    EXPECT_GT(Offset(), stretched) << "on its way back";
    // The pull back takes time; 60 more frames are enough for it to settle at the limit.
    Frame(60);
    EXPECT_NEAR(Offset(), 0, 0.01f);
}

TEST_F(ScrollTest, TheWheelScrollsByItsSensitivity) {
    Build("Clamped");
    // A wheel event carries no position, so the pointer must be over the list beforehand.
    MoveTo({640, 360});
    Send(Wheel(-1));  // towards the user: further down the list
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 40);
    // Twenty notches of 40 arrive in one frame, and the sum of 800 has to stop at 400.
    for (int i = 0; i < 20; ++i) Send(Wheel(-1));
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 400);
    Send(Wheel(3));
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 400 - 120);
    MoveTo({100, 100});
    Send(Wheel(5));
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 280) << "the wheel scrolls what is under the pointer";
}

// Compares two spans of five frames after the release: the list must still move in the second, but
// less than in the first. Later the speed has to reach exactly 0, not merely become small.
TEST_F(ScrollTest, AFlickKeepsGlidingAndSlowsDown) {
    Build("Clamped", true);
    Press({640, 300});
    for (int y = 320; y <= 380; y += 20) MoveTo({640, static_cast<float>(y)});
    Release({640, 380});
    float atRelease = Offset();
    Frame(5);
    float later = Offset();
    EXPECT_GT(later, atRelease);
    Frame(5);
    EXPECT_GT(Offset() - later, 0);
    EXPECT_LT(Offset() - later, later - atRelease) << "slower and slower";
    Frame(600);
    EXPECT_FLOAT_EQ(list->velocity().y, 0);
    EXPECT_LE(Offset(), 400);
}

// With the view's top at y 460, Item1 spans 350..400 and Item4 170..220. Item4 is thus wholly
// below the view's lower edge at 260 and its click must not be recorded.
TEST_F(ScrollTest, OnlyWhatTheViewShowsTakesThePointer) {
    Build("Clamped");
    Click({640, 375});  // Item1
    Click({640, 195});  // Item4, below the view: clipped away
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Count:1"}));
    // Steps of 40 begin the drag at y 340 and follow it to 420, which moves Item4's centre from
    // 195 to 275, inside the view.
    Drag({640, 300}, {640, 420}, 3);  // 80 up after the threshold
    Click({640, 195 + 80});
    EXPECT_EQ(probe->calls.back(), "Count:4") << "scrolled into view";
}

TEST_F(ScrollTest, ScrollToBringsAnElementIntoView) {
    Build("Clamped");
    // The offset is read without running a frame, so ScrollTo has to move the content at once.
    EXPECT_TRUE(list->ScrollTo(Find("Canvas/List/Content/Item6")));
    // Item6 spans 360..410 below the top of the list: its bottom now sits 8 above the view's.
    EXPECT_FLOAT_EQ(Offset(), 410 - 200 + 8);
    EXPECT_FALSE(list->ScrollTo(Find("Canvas"))) << "not in the list";
}
