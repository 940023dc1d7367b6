// Text meshes: character counts, the typewriter count, placement, outline, fading.
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// Checks text meshes by drawing a label and measuring the box of lit pixels it leaves, since exact
// glyph shapes depend on the font. Text() makes the label and Lit() reduces a drawn frame to that
// box, which the tests compare with the object's screen position or with the box of an earlier
// draw. Setters change only the component, so each measurement needs a new Draw(). Tweens advance
// through RunFrames() at 1/60 second per frame.
class TextMeshTest : public RenderWorld {
protected:
    TextMesh* Text(const std::string& text, Vector3 pos = {0, 0, 0}) {
        GameObject* go = world().CreateGameObject("Label");
        go->transform()->SetPosition(pos);
        auto* t = go->AddComponent<TextMesh>();
        t->SetText(text);
        t->SetSize(0.5f);  // 36 pixels with the test camera
        return t;
    }
    // Columns and rows of lit pixels.
    struct Box {
        // The start values are inverted so that the first lit pixel replaces all four. x1 stays -1
        // when nothing is lit, and the centres mean something only when empty() is false.
        int x0 = 99999, y0 = 99999, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
        float cx() const { return 0.5f * (x0 + x1); }
        float cy() const { return 0.5f * (y0 + y1); }
    };
    static Box Lit(const render::PixelImage& img, int minLevel = 40) {
        Box b;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                SDL_Color c = img.At(x, y);
                // Adds the three channels, so the black background and the faintest edge pixels
                // stay out of the box. Both ends are inclusive: x1 - x0 is one less than the
                // number of columns.
                if (c.r + c.g + c.b < minLevel) continue;
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        return b;
    }
};

TEST_F(TextMeshTest, CountsCharactersWithoutTagsAndLineBreaks) {
    TextMesh* t = Text("");
    // Characters are counted, not UTF-8 bytes. With rich text off the tags count as plain text: 15
    // for the opening tag, 8 for the closing one and 2 for the visible characters make 25. The
    // line break in the fifth case is not counted.
    struct Case {
        const char* text;
        bool rich;
        int count;
    } cases[] = {
        {"DODネットワークに侵入成功しました。", true, 19},
        {"", true, 0},
        {"<color=#ff0000>赤</color>い", true, 2},
        {"<color=#ff0000>赤</color>い", false, 25},
        {"2行\nの文", true, 4},
        {"<size=40>99</size>", true, 2},
    };
    for (auto& c : cases) {
        t->SetText(c.text);
        // One label serves all cases, so the flag is set every time. It changes after SetText(),
        // which means the count must follow the flag as well as the text.
        t->data().richText = c.rich;
        EXPECT_EQ(t->GetCharacterCount(), c.count) << c.text;
        // Below 0 the count is "all".
        t->SetVisibleCharacters(-1);
        EXPECT_EQ(t->GetVisibleCharacters(), c.count) << c.text;
    }
}

TEST_F(TextMeshTest, TypewriterTweenRevealsTheTextFromTheLeft) {
    TextMesh* t = Text("DODネットワーク", {-4, 0, 0});
    t->SetAlignment(TextAlignment::Left);
    Box all = Lit(Draw());
    ASSERT_FALSE(all.empty()) << "no font? the label drew nothing";
    // The object is 4 units left of the centre, at pixel 352. The margin leaves room for the blank
    // space before the first glyph.
    EXPECT_NEAR(all.x0, 640 - 4 * 72, 6);  // starts at the object
    t->SetVisibleCharacters(0);
    EXPECT_TRUE(Lit(Draw()).empty());
    EXPECT_EQ(renderers()->stats().empty, 1);

    // GetCharacterCount() still returns the full 9 although no character is visible, so the tween
    // runs from 0 to 9.
    Tween tw = DOVisibleCharacters(t, t->GetCharacterCount(), 1);
    ASSERT_TRUE(tw);
    tw.SetEase(Ease::Linear);
    world().RunFrames(30);
    EXPECT_NEAR(t->GetVisibleCharacters(), 5, 1);  // half of 9
    Box part = Lit(Draw());
    ASSERT_FALSE(part.empty());
    // Left alignment pins the first glyph, so the edge must match exactly. The partial text must
    // also end at least 72 pixels, two character heights, away from either end of the full label.
    EXPECT_EQ(part.x0, all.x0);
    EXPECT_LT(part.x1, all.x1 - 72);
    EXPECT_GT(part.x1, all.x0 + 72);
    world().RunFrames(31);
    EXPECT_EQ(t->GetVisibleCharacters(), 9);
    Box done = Lit(Draw());
    // Exact again: once all characters are revealed the label must fill the same box as before the
    // typewriter began.
    EXPECT_EQ(done.x1, all.x1);
}

TEST_F(TextMeshTest, AlignmentPlacesTheBlockAboutTheObject) {
    struct Case {
        TextAlignment h;
        TextVerticalAlignment v;
        // Given in screen directions, where y grows downwards. Top alignment hangs the block below
        // the object, hence +0.5, and Left makes it extend to the right, also +0.5.
        float dx, dy;  // where the lit box's centre lies from the object, in box sizes
    } cases[] = {
        {TextAlignment::Center, TextVerticalAlignment::Middle, 0, 0},
        {TextAlignment::Left, TextVerticalAlignment::Middle, 0.5f, 0},
        {TextAlignment::Right, TextVerticalAlignment::Middle, -0.5f, 0},
        {TextAlignment::Center, TextVerticalAlignment::Top, 0, 0.5f},
        {TextAlignment::Center, TextVerticalAlignment::Bottom, 0, -0.5f},
    };
    TextMesh* t = Text("HHHHHH", {1, 1, 0});
    for (auto& c : cases) {
        t->SetAlignment(c.h);
        t->SetVerticalAlignment(c.v);
        Box b = Lit(Draw());
        ASSERT_FALSE(b.empty());
        float w = static_cast<float>(b.x1 - b.x0), h = static_cast<float>(b.y1 - b.y0);
        // The object at (1, 1) is one unit, or 72 pixels, right of and above the screen's centre:
        // pixel (712, 288).
        float ox = 640 + 72, oy = 360 - 72;
        SCOPED_TRACE(std::string(EnumName(c.h)) + " " + EnumName(c.v));
        EXPECT_NEAR(b.cx(), ox + c.dx * w, 4);
        // Glyph boxes sit inside the line box: allow for the font's ascent and descent.
        EXPECT_NEAR(b.cy(), oy + c.dy * h, 0.35f * h + 4);
    }
}

TEST_F(TextMeshTest, SizeFollowsTheCameraAndTheScale) {
    TextMesh* t = Text("HHH");
    int h1 = Lit(Draw()).y1 - Lit(Draw()).y0;
    // Half the orthographic size doubles the scale to 144 pixels per unit, so the 0.5 unit text
    // grows from 36 to 72 pixels.
    camera_->SetOrthographicSize(2.5f);  // twice as close
    Box b2 = Lit(Draw());
    EXPECT_NEAR(b2.y1 - b2.y0, 2 * h1, 3);
    // Put back so that the next height differs from h1 by the object's scale alone.
    camera_->SetOrthographicSize(5);
    t->transform()->SetLocalScale({-1.5f, 1.5f, 1});  // mirrored scale enlarges, never mirrors
    Box b3 = Lit(Draw());
    EXPECT_NEAR(b3.y1 - b3.y0, 1.5f * h1, 3);
}

TEST_F(TextMeshTest, WrapsAtTheWrapWidth) {
    // The text has no spaces, so the wrap has to break between characters. Its 15 characters at
    // about 36 pixels need some 540 pixels, which takes about three lines of 216.
    TextMesh* t = Text("ネットワークに侵入成功しました");
    Box one = Lit(Draw());
    t->SetWrapWidth(3);  // 216 pixels: several lines
    Box wrapped = Lit(Draw());
    EXPECT_LE(wrapped.x1 - wrapped.x0, 216);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 2 * (one.y1 - one.y0));
}

TEST_F(TextMeshTest, OutlineAndColourFade) {
    TextMesh* t = Text("ＯＫ");
    t->SetColor({0, 0, 1, 1});
    // The outline is 0.05 * 72 = 3.6 pixels wide, enough for pixels of pure outline colour.
    t->SetOutline(0.05f, {1, 0, 0, 1});
    auto img = Draw();
    int red = 0, blue = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 560; x < 720; ++x) {
            SDL_Color c = img.At(x, y);
            // Each comparison adds 0 or 1. Pixels where outline and fill blend pass neither test,
            // so only clear red and clear blue are counted.
            red += c.r > 150 && c.b < 60;
            blue += c.b > 150 && c.r < 60;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    // The colour target fades the text and its outline together.
    Tween tw = DOFade(t, 0, 0.5f);
    ASSERT_TRUE(tw);
    world().RunFrames(31);
    EXPECT_FLOAT_EQ(t->GetAlpha(), 0);
    // An outline left at full alpha would still light pixels here, so this covers what GetAlpha()
    // alone cannot show.
    EXPECT_TRUE(Lit(Draw()).empty());
}

TEST_F(TextMeshTest, CulledOnceItsBoxIsKnown) {
    TextMesh* t = Text("遠い", {0, 0, 0});
    // Drawn once in view first, so the label's size has been worked out before it moves out of
    // sight.
    Draw();
    EXPECT_TRUE(t->isVisible());
    t->transform()->SetPosition({30, 0, 0});
    Draw();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(renderers()->stats().culled, 1);
}

TEST_F(TextMeshTest, LoadsFromContent) {
    ContentErrors errors;
    auto tpl = Resources::ParseTemplate(R"(
name: Damage
components:
  - type: TextMesh
    text: "999"
    size: 0.3
    color: "#ffdd00"
    alignment: Left
    verticalAlignment: Bottom
    outlineWidth: 0.02
    visibleCharacters: 2
)",
                                        "Damage.yaml", errors);
    ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors[0].ToString());
    auto* t = tpl->root()->GetComponent<TextMesh>();
    EXPECT_EQ(t->text(), "999");
    // Two of the three characters: the value from the content is kept and not reset to the whole
    // text.
    EXPECT_EQ(t->GetVisibleCharacters(), 2);
    EXPECT_EQ(t->alignment(), TextAlignment::Left);
    EXPECT_FLOAT_EQ(t->size(), 0.3f);
    errors.clear();
    EXPECT_FALSE(Resources::ParseTemplate("name: D\ncomponents:\n  - type: TextMesh\n    size: 0\n", "D.yaml",
                                          errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].message.find("size must be greater than 0"), std::string::npos);
}

}  // namespace
