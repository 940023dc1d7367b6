/*
 * Checks that a text script can stand in for a touch screen. LoadText parses the timed lines, Feed
 * sends the events due at the given time into the world, and Step lets the stick and button react.
 */
#include <gtest/gtest.h>

#include "platform/input/input_replay.h"
#include "platform/input/touch_event_source.h"
#include "platform/input/input_test_util.h"

TEST(TouchReplay, FingersAreReplayedAsATouchScreen) {
    using namespace input_test;
    InputWorld w;
    auto* stick = w.world.CreateGameObject("stick")->AddComponent<eng::TouchStick>();
    stick->area = {0, 0, 640, 720};
    auto* button = w.world.CreateGameObject("button")->AddComponent<eng::TouchButton>();
    button->area = {800, 200, 200, 200};
    w.Step();
    eng::InputReplay replay;
    eng::ContentErrors errors;
    // Lines without an id share one finger, so the move drags the stick 100 to the right; id 2
    // keeps the button's finger apart.
    ASSERT_TRUE(
        replay.LoadText("0 touch down 200 400\n0 touch move 300 400\n0 touch down 900 300 2\n"
                        "0.5 touch up 900 300 2\n",
                        "t.txt", errors))
        << errors.front().ToString();
    EXPECT_FALSE(w.input->fingerSeen());
    replay.Feed(w.world, 0);
    w.Step();
    EXPECT_TRUE(w.input->fingerSeen());
    EXPECT_TRUE(stick->IsTouched());
    EXPECT_NEAR(stick->Value().x, 1, 1e-3);
    EXPECT_TRUE(button->IsPressed()) << "a second finger by its id";
    replay.Feed(w.world, 0.5f);
    w.Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(stick->IsTouched()) << "the first finger stays";

    eng::ContentErrors bad;
    eng::InputReplay broken;
    // The lines hold an unknown action, a missing coordinate and a number too many. Parsing goes
    // on after an error, so all three are reported.
    EXPECT_FALSE(
        broken.LoadText("0 touch press 1 2\n1 touch down 5\n2 touch down 1 2 3 4\n", "bad.txt", bad));
    ASSERT_EQ(bad.size(), 3u);
    EXPECT_EQ(bad[0].line, 1);
    EXPECT_EQ(bad[2].line, 3);

    // The mouse is not a finger.
    InputWorld mouseOnly;
    mouseOnly.Send(Mouse(SDL_BUTTON_LEFT, true, 100, 100));
    mouseOnly.Step();
    EXPECT_FALSE(mouseOnly.input->fingerSeen());
}
