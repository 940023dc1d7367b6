// The debug capture: files named after the second of the clock, written only while Q is held,
// into the data folder's screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/frame_world.h"
#include "menus/custom_menu.h"
#include "platform/core/raw_input.h"
#include "platform/app/screen_capture.h"
#include "platform/input/input_test_util.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(DebugCaptureTest, FilesAreNamedAfterTheSecondOfTheMinute) {
    struct Case {
        int second;
        const char* name;
    };
    for (const Case& c : {Case{7, "7_asd.png"}, Case{0, "0_asd.png"}, Case{59, "59_asd.png"}})
        EXPECT_EQ(C_GameDebugObj::CaptureFileName(c.second), c.name);
    int now = C_GameDebugObj::CurrentSecond();
    EXPECT_GE(now, 0);
    EXPECT_LE(now, 59);
}

TEST(DebugCaptureTest, TheSameSecondOfAnotherMinuteWritesTheSameFile) {
    testing_support::ScopedDataDir data;
    EXPECT_EQ(ScreenCapture::Resolve(C_GameDebugObj::CaptureFileName(7)),
              data.path() / "screenshots" / "7_asd.png");
}

using input_test::Key;

TEST(DebugCaptureTest, NothingIsWrittenUnlessQIsHeld) {
    testing_support::ScopedDataDir data;
    World world;
    world.CreateGameObject("Debug")->AddComponent<C_GameDebugObj>();
    world.DispatchEvent(Key(SDL_SCANCODE_W, true));
    world.RunFrames(5);
    world.DispatchEvent(Key(SDL_SCANCODE_W, false));
    EXPECT_FALSE(fs::exists(data.path() / "screenshots")) << "no key, no capture";

    world.DispatchEvent(Key(SDL_SCANCODE_Q, true));
    world.RunFrames(3);
    EXPECT_TRUE(RawInput::GetKey(SDL_SCANCODE_Q));
    world.DispatchEvent(Key(SDL_SCANCODE_Q, false));
    world.RunFrames(1);
    // Held over frames: every frame captured under one name (the test may cross a second).
    size_t files = 0;
    if (fs::exists(data.path() / "screenshots"))
        for (const auto& f : fs::directory_iterator(data.path() / "screenshots")) {
            EXPECT_TRUE(f.path().filename().string().ends_with("_asd.png")) << f.path();
            ++files;
        }
    EXPECT_GE(files, 1u);
    EXPECT_LE(files, 2u);
}
