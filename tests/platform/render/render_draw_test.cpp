// Drawing checked pixel by pixel on the headless software renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/sprite_sheet.h"
#include "platform/render/render_test_util.h"

namespace r = eng::render;
using render_test::CountPixels;
using render_test::HeadlessTarget;
using render_test::kPixels;
using render_test::Near;

namespace {

const r::Color kBackground = r::Color::Bytes(64, 64, 64);

r::Sprite CircleSprite(float radius, r::Color fill) {
    r::Sprite s;
    s.pixelsPerUnit = 1;
    r::Shape c;
    c.kind = r::ShapeKind::Circle;
    c.radius = radius;
    c.segments = 96;
    c.fill = fill;
    s.shapes.push_back(c);
    return s;
}

// A 100x20 bar from the pivot towards +x: shows where the sprite's right side went.
r::Sprite BarSprite() {
    r::Sprite s;
    s.pixelsPerUnit = 1;
    r::Shape bar;
    bar.points = {{0, -10}, {100, -10}, {100, 10}, {0, 10}};
    bar.fill = r::Color::Bytes(255, 0, 0);
    s.shapes.push_back(bar);
    return s;
}

// One world unit is one pixel and the world origin is the frame's centre (640, 360).

class DrawTest : public HeadlessTarget {
protected:
    void SetUp() override {
        HeadlessTarget::SetUp();
        device->BeginFrame(kBackground);
    }
    bool IsBackground(SDL_Color c) { return Near(c, kBackground.ToSDL(), 0); }
};

TEST_F(DrawTest, FilledCircleCoversItsDiscAndNothingElse) {
    r::Sprite s = CircleSprite(100, r::Color::Bytes(0, 200, 255));
    painter->DrawSprite(s, r::Transform2D{{30, -20}}, r::Color::White(), kPixels);
    r::PixelImage img = Frame();
    ASSERT_EQ(img.width, 1280);
    // Centre on screen: (640 + 30, 360 + 20), y flipped.
    int wrong = CountPixels(img, [&](int x, int y, SDL_Color c) {
        float d = std::hypot(x + 0.5f - 670, y + 0.5f - 380);
        if (d < 98.5f) return !Near(c, SDL_Color{0, 200, 255, 255}, 0);
        if (d > 101.5f) return !IsBackground(c);
        return false;  // the rim, where the 96-gon and rasterising may differ
    });
    EXPECT_EQ(wrong, 0);
    int inside = CountPixels(img, [](int, int, SDL_Color c) {
        return Near(c, SDL_Color{0, 200, 255, 255}, 0);
    });
    EXPECT_NEAR(inside, r::kPi * 100 * 100, 0.02 * r::kPi * 100 * 100);
}

TEST_F(DrawTest, GlowAddsLightAroundTheShape) {
    r::Sprite s = CircleSprite(40, r::Color::Bytes(255, 0, 0));
    s.shapes[0].glow = r::Glow{r::Color::Bytes(255, 0, 0), 30, 1};
    painter->DrawSprite(s, r::Transform2D{}, r::Color::White(), kPixels);
    r::PixelImage img = Frame();
    int brighter = 0;
    for (int x = 640 + 41; x < 640 + 72; ++x) {
        SDL_Color c = img.At(x, 360);
        // Additive: red only grows, and the other channels keep the background exactly
        // (a normal blend towards red would darken them).
        EXPECT_GE(c.r, 64) << x;
        EXPECT_EQ(c.g, 64) << x;
        EXPECT_EQ(c.b, 64) << x;
        if (c.r > 64) ++brighter;
    }
    EXPECT_GT(brighter, 15);
    // Brightest next to the shape, fading out.
    EXPECT_GT(img.At(640 + 43, 360).r, img.At(640 + 60, 360).r);
    EXPECT_GT(img.At(640 + 60, 360).r, img.At(640 + 75, 360).r - 1);
    EXPECT_TRUE(IsBackground(img.At(640 + 75, 360)));
}

TEST_F(DrawTest, NegativeScaleMirrorsAndRotationTurnsCounterClockwise) {
    struct Case {
        r::Transform2D t;
        int x, y;    // a pixel the bar must cover
        int ox, oy;  // a pixel it must not
    } cases[] = {
        {{{0, 0}, 0, {1, 1}}, 690, 360, 590, 360},
        {{{0, 0}, 0, {-1, 1}}, 590, 360, 690, 360},   // mirrored: the bar points left
        {{{0, 0}, 90, {1, 1}}, 640, 310, 640, 410},   // quarter turn: up on screen
        {{{0, 0}, 90, {1, -1}}, 640, 310, 690, 360},  // a y mirror leaves a bar along x alone
    };
    r::Sprite bar = BarSprite();
    for (const Case& c : cases) {
        device->BeginFrame(kBackground);
        painter->DrawSprite(bar, c.t, r::Color::White(), kPixels);
        r::PixelImage img = Frame();
        EXPECT_TRUE(Near(img.At(c.x, c.y), {255, 0, 0, 255})) << c.t.rotation << " " << c.t.scale.x;
        EXPECT_TRUE(IsBackground(img.At(c.ox, c.oy))) << c.t.rotation << " " << c.t.scale.x;
    }
}

TEST_F(DrawTest, MirroredSpriteIsThePixelMirrorImage) {
    // An asymmetric sprite around the frame's centre column.
    r::Sprite s = BarSprite();
    r::Shape dot;
    dot.kind = r::ShapeKind::Circle;
    dot.center = {30, 40};
    dot.radius = 15;
    dot.fill = r::Color::Bytes(0, 255, 0);
    s.shapes.push_back(dot);
    painter->DrawSprite(s, r::Transform2D{}, r::Color::White(), kPixels);
    r::PixelImage a = Frame();
    device->BeginFrame(kBackground);
    painter->DrawSprite(s, r::Transform2D{{0, 0}, 0, {-1, 1}}, r::Color::White(), kPixels);
    r::PixelImage b = Frame();
    auto edge = [](const r::PixelImage& img, int x, int y) {
        SDL_Color c = img.At(x, y);
        return !Near(img.At(x - 1, y), c, 0) || !Near(img.At(x + 1, y), c, 0) ||
               !Near(img.At(x, y - 1), c, 0) || !Near(img.At(x, y + 1), c, 0);
    };
    int coloured = 0, inner = 0;
    for (int y = 250; y < 470; ++y)
        for (int x = 500; x < 780; ++x) {
            SDL_Color ca = a.At(x, y), cb = b.At(1279 - x, y);  // mirror about x = 640
            if (!IsBackground(ca)) ++coloured;
            // Edge pixels may round the other way; everywhere else the images agree.
            if (!Near(ca, cb, 0) && !edge(a, x, y) && !edge(b, 1279 - x, y)) ++inner;
        }
    EXPECT_GT(coloured, 2000);
    EXPECT_EQ(inner, 0);
}

TEST_F(DrawTest, TintMultipliesColourAndFadesWithAlpha) {
    r::Sprite s = CircleSprite(50, r::Color::Bytes(200, 100, 255));
    painter->DrawSprite(s, r::Transform2D{}, r::Color{0.5f, 1, 1, 1}, kPixels);
    EXPECT_TRUE(Near(Frame().At(640, 360), {100, 100, 255, 255}));
    device->BeginFrame(kBackground);
    painter->DrawSprite(s, r::Transform2D{}, r::Color{1, 1, 1, 0.5f}, kPixels);
    EXPECT_TRUE(Near(Frame().At(640, 360), {132, 82, 160, 255}, 3));  // halfway to the background
}

TEST_F(DrawTest, CameraPlacesWorldUnitsAndCullsWhatIsOffScreen) {
    r::Sprite s = CircleSprite(10, r::Color::Bytes(255, 255, 0));  // 10 pixels = 0.1 units at 100 ppu
    s.pixelsPerUnit = 100;
    r::View2D cam = r::View2D::Camera({2, 1}, 100);
    painter->ResetStats();
    painter->DrawSprite(s, r::Transform2D{{3, 1.5f}}, r::Color::White(),
                        cam);                                                 // 1 right, 0.5 up of the centre
    painter->DrawSprite(s, r::Transform2D{{30, 1}}, r::Color::White(), cam);  // far right
    r::PixelImage img = Frame();
    EXPECT_TRUE(Near(img.At(740, 310), {255, 255, 0, 255}));
    EXPECT_EQ(painter->Stats().sprites, 1);
    EXPECT_EQ(painter->Stats().culled, 1);
    EXPECT_EQ(CountPixels(img, [&](int, int, SDL_Color c) { return !IsBackground(c); }),
              CountPixels(img, [&](int x, int y, SDL_Color c) {
                  return !IsBackground(c) && std::hypot(x - 740, y - 310) < 12;
              }));
}

TEST_F(DrawTest, SmallSpritesUseCoarserGeometryAndStillCoverTheirDisc) {
    r::Sprite s = CircleSprite(100, r::Color::Bytes(0, 255, 0));
    s.shapes[0].segments = 0;  // chosen by size
    s.shapes[0].glow = r::Glow{r::Color::Bytes(0, 0, 255), 20, 1};
    painter->SetPictures(false);  // counts the triangles of the geometry itself
    painter->ResetStats();
    painter->DrawSprite(s, r::Transform2D{}, r::Color::White(), kPixels);
    int full = painter->Stats().triangles;
    device->BeginFrame(kBackground);
    painter->ResetStats();
    painter->DrawSprite(s, r::Transform2D{{0, 0}, 0, {0.25f, 0.25f}}, r::Color::White(), kPixels);
    EXPECT_LT(painter->Stats().triangles, full / 2);
    r::PixelImage img = Frame();
    int wrong = CountPixels(img, [&](int x, int y, SDL_Color c) {
        float d = std::hypot(x + 0.5f - 640, y + 0.5f - 360);
        return d < 23.5f && !Near(c, SDL_Color{0, 255, 0, 255}, 0);
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(img.At(640 + 27, 360).b, 64);  // the halo is still there
}

TEST_F(DrawTest, ImageSpriteSamplesItsRectangleUprightAndFlips) {
    // 8x4 texels: left half red, right half blue; drawn 10 pixels per texel.
    r::PixelImage png;
    png.width = 8;
    png.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            png.rgba.insert(png.rgba.end(),
                            {Uint8(x < 4 ? 255 : 0), Uint8(y == 0 ? 255 : 0), Uint8(x < 4 ? 0 : 255), 255});
    testing_support::TempDir dir("image_draw");
    std::string file = (dir.path() / "img.png").string(), why;
    ASSERT_TRUE(r::SavePng(png, file, why)) << why;
    eng::ContentErrors errors;
    r::SpriteSheet sheet = r::LoadImageSheetFile(file, "img.png", "img", errors);
    ASSERT_EQ(sheet.sprites.size(), 1u);
    r::Sprite sprite = sheet.sprites[0];
    sprite.pixelsPerUnit = 0.1f;
    painter->DrawSprite(sprite, r::Transform2D{}, r::Color::White(), kPixels);
    r::PixelImage img = Frame();
    EXPECT_TRUE(Near(img.At(615, 365), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(img.At(665, 365), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(Near(img.At(665, 343), {0, 255, 255, 255}, 8));  // the top texel row stays on top
    device->BeginFrame(kBackground);
    painter->DrawSprite(sprite, r::Transform2D{{0, 0}, 0, {-1, 1}}, r::Color{1, 1, 1, 1}, kPixels);
    img = Frame();
    EXPECT_TRUE(Near(img.At(615, 365), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(Near(img.At(665, 365), {255, 0, 0, 255}, 8));
}

TEST_F(DrawTest, QuadsAndRectsInWorldAndScreenSpace) {
    painter->FillRect({100, 50, 40, 20}, r::Color::Bytes(0, 255, 0));
    painter->FillQuad(r::Transform2D{{-200, 0}, 45}, {40, 40}, r::Color::Bytes(255, 0, 0), kPixels,
                      r::Blend::Add);
    r::PixelImage img = Frame();
    EXPECT_TRUE(Near(img.At(101, 51), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(img.At(139, 69), {0, 255, 0, 255}));
    EXPECT_TRUE(IsBackground(img.At(141, 71)));
    // A diamond: its tips reach 28 pixels out along the axes, its square corners do not exist.
    EXPECT_TRUE(Near(img.At(440 + 26, 360), {255, 64, 64, 255}));
    EXPECT_TRUE(IsBackground(img.At(440 + 18, 360 + 18)));
}

}  // namespace

namespace {

TEST_F(DrawTest, CopiesOfAMeshDrawnTogetherLookAsDrawnOneByOne) {
    // Overlapping, tinted, some see-through: what particles are. A mesh of one blend goes in
    // one call per stretch of copies that blend alike; one with a glow (added) under its body
    // keeps drawing copy by copy, since merging would put every glow under every body.
    r::Sprite plain = CircleSprite(14, r::Color::Bytes(255, 200, 60));
    r::Sprite glowing = CircleSprite(10, r::Color::Bytes(90, 160, 255));
    glowing.shapes[0].glow = r::Glow{r::Color::Bytes(40, 120, 255), 8, 1};
    std::vector<r::Painter::MeshCopy> copies;
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        const r::Affine2 at =
            kPixels.toScreen * r::Affine2::TRS({std::cos(a) * 3.0f * static_cast<float>(i),
                                                std::sin(a) * 2.0f * static_cast<float>(i)},
                                               0, {1 + 0.02f * static_cast<float>(i % 7), 1});
        const float alpha = i < 20 ? 1.0f : 0.35f + 0.1f * static_cast<float>(i % 5);  // opaque, then fading
        copies.push_back({at, r::Color{1, 0.5f + 0.1f * static_cast<float>(i % 6), 1, alpha}});
    }
    copies[7].tint.a = 0;  // skipped, like a faded particle
    struct Case {
        const char* what;
        const r::Sprite* sprite;
        int calls;
    };
    // One call for the opaque stretch and one for the see-through one; or two runs a copy.
    for (const Case& c : {Case{"one blend", &plain, 2}, Case{"glow and body", &glowing, 2 * 59}}) {
        SCOPED_TRACE(c.what);
        const r::Mesh& mesh = c.sprite->Geometry();
        device->BeginFrame(kBackground);
        for (const auto& copy : copies) painter->DrawMesh(mesh, copy.toScreen, copy.tint);
        r::PixelImage oneByOne = Frame();
        device->BeginFrame(kBackground);
        painter->ResetStats();
        painter->DrawMeshes(mesh, copies);
        r::PixelImage together = Frame();
        EXPECT_EQ(painter->Stats().calls, c.calls);
        EXPECT_EQ(
            CountPixels(together, [&](int x, int y, SDL_Color p) { return !Near(p, oneByOne.At(x, y), 0); }),
            0);
        EXPECT_GT(CountPixels(together, [&](int, int, SDL_Color p) { return !IsBackground(p); }), 10000);
    }
}

}  // namespace
