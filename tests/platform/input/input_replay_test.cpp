/*
 * Plays a short text replay through World::Frame and checks that keys, pointer and pad show up in
 * RawInput as if devices had sent them. The path is LoadText, then SetReplay, then frames that
 * release each event once its time has passed. The second test stays with the parser and checks
 * the line number and the kind of each error.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input/input_replay.h"
#include "support/test_components.h"

using namespace eng;

TEST(InputReplay, EventsArriveAtTheirTimeLikeDeviceInput) {
    World world{WorldConfig{.createSystems = false}};
    InputReplay replay;
    ContentErrors errors;
    ASSERT_TRUE(
        replay.LoadText("0.5 key down Return\n0.55 key up Return\n1.0 pointer down 640 360\n"
                        "1.0 pad down a\n1.2 pad axis leftx -0.5\n",
                        "in.txt", errors));
    world.SetReplay(&replay);
    bool sawDown = false, sawUp = false;
    int downFrame = -1;
    // Game code sees the edges during the frame, as it would for a real key.
    auto* probe = world.CreateGameObject("Probe")->AddComponent<testing_support::Hooked>();
    // Edges last for a single frame, so they are sampled from inside an update; a check after the
    // loop would miss them.
    probe->onUpdate = [&](testing_support::Hooked*) {
        if (RawInput::GetKeyDown(SDL_SCANCODE_RETURN)) {
            sawDown = true;
            downFrame = static_cast<int>(Time::frameCount());
        }
        sawUp = sawUp || RawInput::GetKeyUp(SDL_SCANCODE_RETURN);
    };
    // 90 frames of 1/60 s make 1.5 s, past the last event at 1.2 s. The pointer and pad button are
    // never released, so they still read as held below.
    for (int i = 0; i < 90; ++i) world.Frame(1.f / 60);
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(sawUp);
    EXPECT_EQ(downFrame, 31) << "0.5 s of real time have passed before frame 31";
    EXPECT_TRUE(RawInput::GetMouseButton(0));
    EXPECT_EQ(RawInput::pointerPosition(), (Vector2{640, 360}));
    EXPECT_TRUE(RawInput::GetPadButton(0, SDL_CONTROLLER_BUTTON_A));
    EXPECT_NEAR(RawInput::GetPadAxis(0, SDL_CONTROLLER_AXIS_LEFTX), -0.5f, 1e-3);
    EXPECT_TRUE(replay.finished());
}

TEST(InputReplay, ErrorsNameTheLine) {
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {{"x key down Return", "bad time"},
                 {"1 key down NoSuchKey", "unknown key name"},
                 {"1 mouse down 1 2", "unknown device"},
                 {"1 pad down zz", "unknown pad button"},
                 {"1 pad axis sideways 1", "unknown pad axis"},
                 {"1 pointer down 5", "expected"},
                 {"1 pointer down 5 6 7", "unexpected"}};
    for (auto& c : cases) {
        InputReplay replay;
        ContentErrors errors;
        EXPECT_FALSE(replay.LoadText(std::string("# header\n") + c.line + "\n", "in.txt", errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 2);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].ToString();
    }
}
