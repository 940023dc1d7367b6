// The debug capture: files named after the second of the clock, written only while Q is held,
// into the data folder's screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/frame_world.h"
#include "base/manager_objects.h"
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
    // This reads the real clock, so only the range of the result can be checked.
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

// The capture reads a clock the test sets, so the files it writes do not depend on how fast the
// machine runs the frames.
TEST(DebugCaptureTest, NothingIsWrittenUnlessQIsHeld) {
    testing_support::ScopedDataDir data;
    std::time_t now = 1'700'000'000 - 1'700'000'000 % 60 + 7;  // second 7 of a minute
    C_GameDebugObj::SetClock([&] { return now; });
    struct RestoreClock {
        ~RestoreClock() { C_GameDebugObj::SetClock({}); }
    } restore;
    const fs::path shots = data.path() / "screenshots";
    auto files = [&] {
        std::vector<std::string> names;
        if (fs::exists(shots))
            for (const auto& f : fs::directory_iterator(shots)) names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    World world;
    world.CreateGameObject("Debug")->AddComponent<C_GameDebugObj>();
    world.DispatchEvent(Key(SDL_SCANCODE_W, true));
    world.RunFrames(5);
    world.DispatchEvent(Key(SDL_SCANCODE_W, false));
    EXPECT_FALSE(fs::exists(shots)) << "no key, no capture";

    auto holdQ = [&](int frames) {
        world.DispatchEvent(Key(SDL_SCANCODE_Q, true));
        world.RunFrames(frames);
        world.DispatchEvent(Key(SDL_SCANCODE_Q, false));
        world.RunFrames(1);
    };
    holdQ(3);
    EXPECT_EQ(files(), std::vector<std::string>{"7_asd.png"}) << "every held frame rewrote one file";

    now += 60;  // the same second of the next minute
    holdQ(2);
    EXPECT_EQ(files(), std::vector<std::string>{"7_asd.png"});

    now += 1;
    holdQ(1);
    EXPECT_EQ(files(), (std::vector<std::string>{"7_asd.png", "8_asd.png"}));
    world.RunFrames(3);
    EXPECT_EQ(files().size(), 2u) << "released: nothing more";
}

// The shipped manager scene holds the capture, on only when settings.yaml turns it on, and it
// lives on through the scenes a player visits.
TEST(DebugCaptureTest, TheManagerSceneHoldsTheCaptureBehindTheSettingsSwitch) {
    testing_support::ScopedDataDir data;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        EXPECT_EQ(Settings::String("display.debug_capture"), "false") << "shipped off";
        if (on) {
            // The shipped settings with the switch turned on.
            std::ifstream in(Resources::AssetsDir() / "settings.yaml");
            std::string text((std::istreambuf_iterator<char>(in)), {});
            const std::string off = "debug_capture: false";
            text.replace(text.find(off), off.size(), "debug_capture: true");
            Settings::LoadFromText(text, "settings.yaml", errors);
            ASSERT_TRUE(errors.empty());
        }
        {
            World world;
            ManagerSceneAutoLoader::LoadManagerScene();
            ASSERT_TRUE(world.LoadFirstScene("S_Title"));
            world.RunFrames(3);
            GameObject* root = world.Find("GameDebug");
            ASSERT_NE(root, nullptr);
            Transform* capture = root->transform()->Find("Capture");
            ASSERT_TRUE(capture && capture->gameObject()->GetComponent<C_GameDebugObj>());
            EXPECT_EQ(capture->gameObject()->activeInHierarchy(), on);
        }
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
}
