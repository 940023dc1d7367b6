/*
 * Checks that a press on a UI panel does not reach listeners for full-screen presses, while one on
 * the empty screen does.
 */
#include <gtest/gtest.h>

#include "platform/input/touch_event_source.h"
#include "platform/ui/ui_test_util.h"

namespace {

class TouchOverUI : public ui_test::UIFixture {};

}  // namespace

TEST_F(TouchOverUI, PressesOnUIControlsDoNotStartAFullScreenPress) {
    ASSERT_NE(Load("name: Menu\ncomponents: [{ type: Canvas }]\nchildren:\n  - name: Panel\n"
                   "    components: [{ type: RectTransform, sizeDelta: [200, 200] }, { type: Image }]\n"),
              nullptr);
    // Lays out the panel, x 540..740, before the press is tested against it.
    Frame();
    auto* owner = world.CreateGameObject("Listener");
    int begins = 0;
    eng::TouchEventSource::Instance().AddBeginPress([&](auto&&...) { ++begins; }, owner);
    Send(MouseButton(true, {640, 360}));  // the panel's centre
    Frame();
    Send(MouseButton(false, {640, 360}));
    Frame();
    EXPECT_EQ(begins, 0);
    Send(MouseButton(true, {50, 50}));  // empty play field
    Frame();
    Send(MouseButton(false, {50, 50}));
    Frame();
    // A total of 1 also shows that the first press was not merely delivered late.
    EXPECT_EQ(begins, 1);
}
