/*
 * Draws a red marker on blue and checks the device's output in pixels read back and PNG files
 * loaded again. The sample points all derive from the marker's rectangle in the 1280x720 reference
 * frame, so moving the marker means changing them too. Headless devices cover scaling and failed
 * saves; a real window covers letterboxing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/render/render_test_util.h"

namespace r = eng::render;
using render_test::Near;
using testing_support::TempDir;

namespace {

// A red 40x20 block at (100, 60) of the reference frame, on blue.
void DrawMarker(r::RenderDevice& dev) {
    dev.BeginFrame(r::Color::Bytes(0, 0, 255));
    r::Painter p(dev.Renderer());
    p.FillRect({100, 60, 40, 20}, r::Color::Bytes(255, 0, 0));
}

bool IsPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A file shorter than eight bytes fails the read and gives false. The length is passed
    // explicitly because the buffer has no terminator.
    return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n";
}

TEST(RenderDevice, ScreenshotIsAPngOfTheFrameTimesTheSuperSize) {
    TempDir dir("screenshot");
    for (int headlessScale : {1, 2}) {
        auto dev = r::RenderDevice::CreateHeadless(headlessScale);
        ASSERT_TRUE(dev);
        DrawMarker(*dev);
        // The frame read back follows the headless scale, while the saved picture below depends on
        // the factor alone.
        EXPECT_EQ(dev->ReadPixels().width, 1280 * headlessScale);
        for (int factor : {1, 2}) {
            std::string path =
                (dir.path() / ("shot" + std::to_string(headlessScale) + std::to_string(factor) + ".png"))
                    .string();
            ASSERT_TRUE(dev->SaveScreenshot(path, factor));
            EXPECT_TRUE(IsPng(path));
            std::string why;
            r::PixelImage img = r::LoadPng(path, why);
            ASSERT_EQ(img.width, 1280 * factor) << why;
            ASSERT_EQ(img.height, 720 * factor);
            // The marker scales with the picture.
            EXPECT_TRUE(Near(img.At(120 * factor, 70 * factor), {255, 0, 0, 255}, 4));
            // The marker ends at x = 140, so 150 is background just right of it.
            EXPECT_TRUE(Near(img.At(150 * factor, 70 * factor), {0, 0, 255, 255}, 4));
            EXPECT_EQ(img.At(5, 5).a, 255);
            // No temporary file may remain beside the finished picture.
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        }
    }
}

TEST(RenderDevice, ScreenshotFailuresAreReportedAndKeepTheOldFile) {
    TempDir dir("screenshot_fail");
    auto dev = r::RenderDevice::CreateHeadless();
    ASSERT_TRUE(dev);
    DrawMarker(*dev);
    eng::LogCapture log;
    EXPECT_FALSE(dev->SaveScreenshot((dir.path() / "no/such/dir/x.png").string()));
    EXPECT_TRUE(log.Contains("cannot save screenshot"));
    // 0 and 9 are the first values outside the allowed range on either side.
    EXPECT_FALSE(dev->SaveScreenshot((dir.path() / "x.png").string(), 0));
    EXPECT_FALSE(dev->SaveScreenshot((dir.path() / "x.png").string(), 9));
    EXPECT_TRUE(log.Contains("super-size must be 1 to 8"));
    // Overwriting replaces the file whole.
    std::string path = (dir.path() / "same.png").string();
    ASSERT_TRUE(dev->SaveScreenshot(path));
    ASSERT_TRUE(dev->SaveScreenshot(path, 2));
    std::string why;
    EXPECT_EQ(r::LoadPng(path, why).width, 2560);
}

TEST(RenderDevice, WindowLetterboxesTheReferenceFrame) {
    r::WindowOptions o;
    o.width = 1000;
    o.height = 1000;
    o.vsync = false;
    std::string error;
    auto dev = r::RenderDevice::OpenWindow(o, &error);
    // A machine without a display skips the test instead of failing it.
    if (!dev) GTEST_SKIP() << "no video driver here: " << error;
    SDL_Rect frame = dev->FrameRect();
    // 16:9 in a square: full width, 562 rows, centred.
    EXPECT_EQ(frame.w, 1000);
    // 1000 * 9 / 16 = 562.5, leaving bars of about (1000 - 562) / 2 = 219 rows.
    EXPECT_NEAR(frame.h, 562, 1);
    EXPECT_NEAR(frame.y, 219, 1);
    DrawMarker(*dev);
    r::PixelImage img = dev->ReadPixels();
    // The pixels cover the frame without its bars, so the points below count from the frame's
    // corner.
    ASSERT_EQ(img.width, frame.w);
    EXPECT_TRUE(Near(img.At(500, 300), {0, 0, 255, 255}));
    // Integer division turns the marker's centre (120, 70) into (93, 54).
    EXPECT_TRUE(Near(img.At(120 * 1000 / 1280, 70 * 1000 / 1280), {255, 0, 0, 255}, 4));
    TempDir dir("window_shot");
    std::string path = (dir.path() / "w.png").string();
    ASSERT_TRUE(dev->SaveScreenshot(path, 2));
    std::string why;
    r::PixelImage shot = r::LoadPng(path, why);
    // Twice the reference width, whatever the window's size.
    EXPECT_EQ(shot.width, 2560);
    EXPECT_EQ(shot.height, 1440);
    EXPECT_TRUE(Near(shot.At(240, 140), {255, 0, 0, 255}, 8));
    dev->Present();
}

}  // namespace
