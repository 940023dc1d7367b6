// What the UI pass puts on the screen: order, clipping, fills, fades, labels, the focus frame.
#include <gtest/gtest.h>

#include "platform/graphics/render_system.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;

namespace {

// Draws real frames and reads the pixels back. A picture is a snapshot, so each change to the
// scene needs another Draw. At turns canvas y into a row with 719 - y: y 0 is the bottom row 719
// and y 719 is row 0.
class UIRender : public UIFixture {
protected:
    // The world's frame has to run before the drawing so that changes made by the test are taken
    // up; then the finished pixels are read from the device.
    render::PixelImage Draw() {
        Frame();
        auto* rs = world.GetSystem<RenderSystem>();
        EXPECT_NE(rs, nullptr);
        rs->DrawFrame();
        EXPECT_NE(rs->device(), nullptr);
        return rs->device()->ReadPixels();
    }
    // Canvas point (y up) to the pixel row of the picture.
    static SDL_Color At(const render::PixelImage& img, int x, int y) { return img.At(x, 719 - y); }
    // Compares each colour channel on its own, with an allowance for rounding in blending. Alpha
    // is not compared.
    static bool Is(SDL_Color c, int r, int g, int b, int tol = 3) {
        return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
    }
};

// Builds one child entry in YAML, indented to follow a line that ends in "children:". The position
// is measured from the canvas centre. Extra image properties go inside the Image braces right
// after the colour, so the string must begin with a comma.
std::string Square(const std::string& name, int x, int y, int size, const std::string& colour,
                   const std::string& image = "") {
    return "  - name: " + name + "\n    components:\n      - { type: RectTransform, sizeDelta: [" +
           std::to_string(size) + ", " + std::to_string(size) + "], anchoredPosition: [" + std::to_string(x) +
           ", " + std::to_string(y) + "] }\n      - { type: Image, color: \"" + colour + "\"" + image +
           " }\n";
}

}  // namespace

// Red spans x 540..740, Green 640..840 and Blue 480..600. Low has the greater sortingOrder, so its
// squares cover Blue although High was loaded later.
TEST_F(UIRender, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    ASSERT_NE(Load("name: Low\ncomponents: [{ type: Canvas, sortingOrder: 2 }]\nchildren:\n" +
                   Square("Red", 0, 0, 200, "#ff0000ff") + Square("Green", 100, 0, 200, "#00ff00ff")),
              nullptr);
    ASSERT_NE(Load("name: High\ncomponents: [{ type: Canvas, sortingOrder: 1 }]\nchildren:\n" +
                   Square("Blue", -100, 0, 120, "#0000ffff")),
              nullptr);
    auto img = Draw();
    EXPECT_TRUE(Is(At(img, 600, 360), 255, 0, 0)) << "red alone";
    EXPECT_TRUE(Is(At(img, 700, 360), 0, 255, 0)) << "green over red";
    EXPECT_TRUE(Is(At(img, 560, 360), 255, 0, 0)) << "the canvas of order 2 covers the one of order 1";
    // x 500 is left of Red, so Blue shows here and its absence at 560 is due to being covered.
    EXPECT_TRUE(Is(At(img, 500, 360), 0, 0, 255));
    EXPECT_TRUE(Is(At(img, 100, 100), 5, 5, 15)) << "the background";
}

// View spans y 310..410 while Long spans 160..560, so Long would be visible at all the sampled
// heights without clipping. There is no mask component here; the ScrollRect does the clipping
// itself.
TEST_F(UIRender, AScrollViewClipsWhatLiesOutsideIt) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: View
    components:
      - { type: RectTransform, sizeDelta: [200, 100] }
      - { type: ScrollRect, content: { path: View/Long, component: RectTransform } }
    children:
      - name: Long
        components: [{ type: RectTransform, sizeDelta: [100, 400] }, { type: Image, color: "#ffffffff" }]
)"),
              nullptr);
    auto img = Draw();
    EXPECT_TRUE(Is(At(img, 640, 400), 255, 255, 255));
    EXPECT_TRUE(Is(At(img, 640, 430), 5, 5, 15)) << "cut off above the view";
    EXPECT_TRUE(Is(At(img, 640, 290), 5, 5, 15)) << "and below";
    // With clipping off, y 500 lies outside the view but inside Long and turns white.
    Get<ScrollRect>("Canvas/View")->clipContent = false;
    EXPECT_TRUE(Is(At(Draw(), 640, 500), 255, 255, 255));
}

TEST_F(UIRender, FillsCoverTheirShareOfTheRectangle) {
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n" +
                   Square("Bar", -300, 0, 200, "#ffffffff", ", imageType: Filled, fillAmount: 0.5") +
                   Square("Dial", 300, 0, 200, "#ffffffff",
                          ", imageType: Filled, fillMethod: Radial360, fillOrigin: 2, fillAmount: 0.25")),
              nullptr);
    auto img = Draw();
    // Bar: 240..440 across; the left half.
    EXPECT_TRUE(Is(At(img, 280, 360), 255, 255, 255));
    // Half of 200 ends the bar at x 340, so 280 is filled and 400 shows the background.
    EXPECT_TRUE(Is(At(img, 400, 360), 5, 5, 15));
    // Dial around (940, 360): a quarter clockwise from the top is the top-right quarter.
    EXPECT_TRUE(Is(At(img, 990, 410), 255, 255, 255));
    EXPECT_TRUE(Is(At(img, 890, 410), 5, 5, 15));
    EXPECT_TRUE(Is(At(img, 990, 310), 5, 5, 15));
    // Three quarters clockwise from the top pass through the top-right, bottom-right and
    // bottom-left, leaving the top-left quarter empty.
    Get<Image>("Canvas/Dial")->SetFillAmount(0.75f);
    img = Draw();
    EXPECT_TRUE(Is(At(img, 990, 310), 255, 255, 255));
    EXPECT_TRUE(Is(At(img, 890, 310), 255, 255, 255));
    EXPECT_TRUE(Is(At(img, 890, 410), 5, 5, 15));
}

// Covers two sources of transparency: the alpha of an image's own colour, and the alpha of a group
// on a parent, which has to reach the child.
TEST_F(UIRender, AlphaAndCanvasGroupsFade) {
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n" +
                   Square("Half", -200, 0, 100, "#ffffff80") + R"(
  - name: Group
    components: [{ type: RectTransform }, { type: CanvasGroup, alpha: 0 }]
    children:
      - name: Hidden
        components: [{ type: RectTransform, sizeDelta: [100, 100], anchoredPosition: [200, 0] }, { type: Image }]
)"),
              nullptr);
    auto img = Draw();
    SDL_Color half = At(img, 440, 360);
    // 0x80 is 128 of 255, about 0.502. White over a background red of 5 gives 255 * 0.502 + 5 *
    // 0.498, about 130.
    EXPECT_NEAR(half.r, 130, 6);
    EXPECT_TRUE(Is(At(img, 840, 360), 5, 5, 15));
}

TEST_F(UIRender, LabelsDrawTheirTextAndKeepTheirLayout) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: L
    components:
      - { type: RectTransform, sizeDelta: [400, 80] }
      - { type: RichText, text: "ネオンの街", fontSize: 48, alignment: Center, color: "#ffffffff" }
)"),
              nullptr);
    auto* label = Get<RichText>("Canvas/L");
    // Counts lit pixels in an area 10 inside the label's 400 x 80 rectangle. The limit of 60 lies
    // well above the background's red of 5, yet below the roughly 130 of white at half alpha, so
    // the faded text drawn later still counts.
    auto lit = [&](const render::PixelImage& img) {
        int n = 0;
        for (int y = 330; y < 390; ++y)
            for (int x = 450; x < 830; ++x) n += At(img, x, y).r > 60;
        return n;
    };
    int full = lit(Draw());
    EXPECT_GT(full, 300);
    // Two of the five characters stay visible, so fewer than half of the lit pixels should remain.
    label->SetVisibleCharacters(2);
    label->color = {1, 1, 1, 0.5f};
    int typed = lit(Draw());
    EXPECT_GT(typed, 0);
    EXPECT_LT(typed, full / 2);
    // One more frame, so that a layout put off until after the change would also be counted.
    Draw();
    EXPECT_EQ(label->layoutCount(), 1) << "colour and visible characters need no new layout";
    label->SetText("ネオン");
    Draw();
    // New text costs exactly one more layout.
    EXPECT_EQ(label->layoutCount(), 2);
}

// firstSelected gives B the focus without any input. The button's top edge is at y 390, and the
// sampled row at 394 lies outside it, so its own fill cannot add to the count.
TEST_F(UIRender, TheFocusedControlWearsAGlowingFrame) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas, firstSelected: B }]
children:
  - name: B
    components: [{ type: RectTransform, sizeDelta: [200, 60] }, { type: Image, color: "#102040ff" }, { type: Button }]
)"),
              nullptr);
    auto glow = [&](const render::PixelImage& img) {
        int n = 0;
        // The 240 columns reach 20 past the button on both sides, which takes in the frame's
        // corners.
        for (int x = 520; x < 760; ++x) n += At(img, x, 394).r > 60;  // just above the button
        return n;
    };
    EXPECT_GT(glow(Draw()), 100);
    ui()->SetFocusVisible(false);
    EXPECT_EQ(glow(Draw()), 0);
}
