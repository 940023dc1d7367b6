// The window's frame cap, and screen capture to the data folder.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/data_dir.h"
#include "platform/app/frame_pacer.h"
#include "platform/render/pixel_image.h"
#include "platform/app/screen_capture.h"
#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// A clock that only moves when the frame works or the pacer sleeps; sleeps overshoot by 1 ms
// like a desktop scheduler's.
struct FakeClock {
    double t = 0;
    int sleeps = 0;
    FramePacer Pacer() {
        return FramePacer([this] { return t; },
                          [this](double s) {
                              ++sleeps;
                              t += s + (s > 0 ? 0.001 : 0.0001);
                          });
    }
};

TEST(FramePacer, HoldsTheTargetRateWithoutDrift) {
    struct Case {
        int fps;
        double work;  // seconds each frame takes
    } cases[] = {{60, 0.004}, {30, 0.004}, {60, 0.0159}, {120, 0.001}};
    for (auto& c : cases) {
        FakeClock clock;
        FramePacer pacer = clock.Pacer();
        const int frames = 600;
        for (int i = 0; i < frames; ++i) {
            clock.t += c.work;
            pacer.Wait(c.fps);
        }
        // Ten seconds of frames at 60 take ten seconds, not 9.7 or 10.6 (the schedule starts
        // after the first frame's work).
        double expected = frames / static_cast<double>(c.fps) + c.work;
        EXPECT_NEAR(clock.t, expected, 0.003) << c.fps << " fps, " << c.work << " s of work";
    }
}

TEST(FramePacer, SlowFramesAreNotMadeUpFor) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer();
    clock.t += 0.005;
    pacer.Wait(60);
    // A frame of half a second: no wait after it, and no burst of short frames either.
    clock.t += 0.5;
    EXPECT_EQ(pacer.Wait(60), 0);
    double before = clock.t;
    clock.t += 0.005;
    double waited = pacer.Wait(60);
    EXPECT_NEAR(clock.t - before, 1 / 60.0, 0.0015);
    EXPECT_GT(waited, 0.01);
}

class ScreenCaptureTest : public RenderWorld {
protected:
    void SetUp() override {
        RenderWorld::SetUp();
        DataDir::SetOverride(data_.path());
    }
    void TearDown() override {
        DataDir::ClearOverride();
        RenderWorld::TearDown();
    }
    testing_support::TempDir data_;
};

TEST_F(ScreenCaptureTest, WritesIntoTheDataFolderAtTheSuperSize) {
    Sprite("Red", "Red");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot("7_asd.png", 2));
    auto file = data_.path() / "screenshots" / "7_asd.png";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string why;
    render::PixelImage img = render::LoadPng(file.string(), why);
    ASSERT_FALSE(img.Empty()) << why;
    EXPECT_EQ(img.width, 2560);
    EXPECT_EQ(img.height, 1440);
    EXPECT_EQ(img.At(1280, 720).r, 255);  // the red square in the middle
    EXPECT_LT(img.At(100, 100).r, 10);
    // The same name again overwrites; numbered captures never do.
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot("7_asd.png", 1));
    EXPECT_EQ(render::LoadPng(file.string(), why).width, 1280);
    std::string a = ScreenCapture::CaptureNumbered(1), b = ScreenCapture::CaptureNumbered(1);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
}

TEST_F(ScreenCaptureTest, ReportsWhatIsWrong) {
    LogCapture log;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("shot.png", 9));
    EXPECT_TRUE(log.Contains("super-size must be 1 to 8"));
    // A file where the folder should be.
    testing_support::TempDir other;
    other.Write("blocked", "not a folder");
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot((other.path() / "blocked" / "x.png").string(), 1));
    EXPECT_TRUE(log.Contains("cannot create"));
}

TEST_F(ScreenCaptureTest, DebugKeySavesAScreenshot) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    world().DispatchEvent(e);
    bool any = std::filesystem::exists(data_.path() / "screenshots");
    // Only debug builds have the key.
    EXPECT_EQ(any, ScreenshotKeySystem::kEnabled);
}

}  // namespace
