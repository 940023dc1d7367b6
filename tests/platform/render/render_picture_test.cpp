// Vector sprites drawn from their cached pictures against the same sprites rasterised at every
// draw, on the headless software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/render/render_test_util.h"
#include "platform/render/sprite_library.h"

namespace r = eng::render;
using render_test::CountPixels;
using render_test::DifferingBeyondAPixel;
using render_test::HeadlessTarget;
using render_test::kPixels;
using render_test::MeanDifference;
using render_test::Near;

namespace {

r::Shape Circle(r::Vec2 c, float radius, std::optional<r::Color> fill) {
    r::Shape s;
    s.kind = r::ShapeKind::Circle;
    s.center = c;
    s.radius = radius;
    s.segments = 48;
    s.fill = fill;
    return s;
}

// A body with a halo, a glassy see-through patch over the halo (more light than coverage), an
// outlined ring and an additive spark: every way a sprite's layers combine.
r::Sprite Neon() {
    r::Sprite s;
    s.pixelsPerUnit = 1;
    r::Shape body = Circle({0, 0}, 30, r::Color::Bytes(20, 120, 190));
    body.outline = r::Color::Bytes(110, 245, 255);
    body.outlineWidth = 3;
    body.glow = r::Glow{r::Color::Bytes(0, 217, 255), 16, 0.9f};
    s.shapes.push_back(body);
    r::Shape glass;
    glass.points = {{-40, 20}, {-10, 20}, {-10, 45}, {-40, 45}};
    glass.fill = r::Color::Bytes(200, 255, 255, 100);
    s.shapes.push_back(glass);
    r::Shape ring;
    ring.kind = r::ShapeKind::Ring;
    ring.center = {34, -24};
    ring.inner = 6;
    ring.outer = 11;
    ring.fill = r::Color::Bytes(255, 225, 77);
    ring.glow = r::Glow{r::Color::Bytes(255, 120, 40), 8, 1};
    s.shapes.push_back(ring);
    r::Shape spark = Circle({-30, -30}, 7, r::Color::Bytes(255, 80, 200, 180));
    spark.blend = r::Blend::Add;
    s.shapes.push_back(spark);
    return s;
}

// Pixels whose channels differ by more than `by` between two frames.
int Differing(const r::PixelImage& a, const r::PixelImage& b, int by) {
    return CountPixels(a, [&](int x, int y, SDL_Color c) { return !Near(c, b.At(x, y), by); });
}
constexpr Uint8 kLight = 150;

// Pixels that differ from what the frame was cleared to, on either half.
int Drawn(const r::PixelImage& img) {
    return CountPixels(img, [&](int x, int, SDL_Color c) {
        return !Near(c, x < 640 ? SDL_Color{8, 10, 30, 255} : SDL_Color{kLight, kLight, kLight, 255}, 2);
    });
}

// A picture lands on whole pixels and its size on whole texels: an edge may land a pixel over
// and a gradient shift by half a pixel, nothing more.
void ExpectSamePicture(const r::PixelImage& direct, const r::PixelImage& cached, int drawn) {
    EXPECT_LT(DifferingBeyondAPixel(direct, cached, 32), drawn / 100);
    EXPECT_LT(MeanDifference(direct, cached) * 1280 * 720, 10.0 * drawn);
}

class PictureTest : public HeadlessTarget {
protected:
    Uint8 light_ = kLight;
    // Dark on the left half, light on the right, so that what adds light and what covers
    // both show.
    void Clear() {
        device->BeginFrame(r::Color::Bytes(8, 10, 30));
        painter->BeginFrame();
        painter->FillRect({640, 0, 640, 720}, r::Color::Bytes(light_, light_, light_));
    }
    // The same sprite on both halves of the frame. With pictures, drawn over two frames: a
    // sprite pictured before at another size gets the new picture in the second.
    r::PixelImage DrawBoth(const r::Sprite& s, const r::Transform2D& t, r::Color tint, bool pictures) {
        painter->SetPictures(pictures);
        for (int frame = 0; frame < (pictures ? 2 : 1); ++frame) {
            Clear();
            r::Transform2D left = t, right = t;
            left.position = t.position + r::Vec2{-320, 0};
            right.position = t.position + r::Vec2{320, 0};
            painter->DrawSprite(s, left, tint, kPixels);
            painter->DrawSprite(s, right, tint, kPixels);
        }
        return Frame();
    }
};

struct Placement {
    const char* name;
    r::Transform2D transform;
    r::Color tint;
};

class PictureMatchesMesh : public PictureTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PictureMatchesMesh, WithinEdgePixels) {
    r::Sprite s = Neon();
    const Placement& p = GetParam();
    r::PixelImage direct = DrawBoth(s, p.transform, p.tint, false);
    r::PixelImage cached = DrawBoth(s, p.transform, p.tint, true);
    EXPECT_GE(painter->Stats().pictures, 2);
    int drawn = Drawn(direct);
    ASSERT_GT(drawn, 2000);
    SCOPED_TRACE(p.name);
    ExpectSamePicture(direct, cached, drawn);
    EXPECT_NEAR(Drawn(cached), drawn, drawn / 25);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PictureMatchesMesh,
    ::testing::Values(Placement{"upright", {{0.3f, -0.6f}, 0, {1, 1}}, r::Color::White()},
                      Placement{"off the pixel grid", {{12.37f, 40.71f}, 0, {1, 1}}, r::Color::White()},
                      Placement{"mirrored and small", {{0, 0}, 0, {-0.45f, 0.45f}}, r::Color::White()},
                      Placement{"upside down", {{0, 0}, 0, {1.3f, -1.3f}}, r::Color::White()},
                      Placement{"turned and large", {{5, 3}, 33, {2.2f, 2.2f}}, r::Color::White()},
                      Placement{"squashed", {{0, 0}, 0, {1.6f, 0.7f}}, r::Color::White()},
                      Placement{"tinted", {{0, 0}, 0, {1.5f, 1.5f}}, r::Color{1, 0.5f, 0.8f, 1}}),
    [](const ::testing::TestParamInfo<Placement>& p) {
        std::string n = p.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(PictureTest, OnThePixelGridAPictureIsTheMeshToRounding) {
    // Whole-pixel extents at a whole-pixel place: the picture is rasterised exactly as the mesh
    // is on screen, so its two layers must give back the mesh's colours over either background.
    r::Sprite s;
    s.pixelsPerUnit = 1;
    r::Shape square;
    square.points = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    square.fill = r::Color::Bytes(30, 90, 200);
    square.outline = r::Color::Bytes(120, 250, 255);
    square.outlineWidth = 2;
    square.glow = r::Glow{r::Color::Bytes(0, 120, 140), 10, 1};
    s.shapes.push_back(square);
    // The light half stays dark enough that no light is clipped at white midway, which the
    // mesh drawn shape by shape would do and a picture cannot.
    light_ = 100;
    r::Shape glass;
    glass.points = {{-10, -10}, {10, -10}, {10, 25}, {-10, 25}};
    glass.fill = r::Color::Bytes(255, 200, 255, 90);
    s.shapes.push_back(glass);
    for (r::Transform2D t : {r::Transform2D{{0, 0}, 0, {1, 1}}, r::Transform2D{{-3, 7}, 0, {-1, 1}},
                             r::Transform2D{{5, 1}, 0, {1, -1}}, r::Transform2D{{0, 0}, 0, {2, 2}}}) {
        SCOPED_TRACE(testing::Message() << t.scale.x << " " << t.scale.y);
        r::PixelImage direct = DrawBoth(s, t, r::Color::White(), false);
        r::PixelImage cached = DrawBoth(s, t, r::Color::White(), true);
        EXPECT_EQ(Differing(direct, cached, 3), 0);
    }
}

TEST_F(PictureTest, TheSandboxSheetLooksTheSameFromPictures) {
    r::SpriteLibrary lib(PURRO_SOURCE_ASSETS);
    const r::SpriteSheet* sheet = lib.GetSheet("Sprites/Sandbox");
    ASSERT_TRUE(sheet);
    ASSERT_GE(sheet->sprites.size(), 6u);
    auto draw = [&](bool pictures) {
        Clear();
        painter->SetPictures(pictures);
        float x = -560;
        for (const r::Sprite& sp : sheet->sprites) {
            for (float k : {0.4f, 1.0f}) {
                const float ppu = k * sp.pixelsPerUnit;  // k screen pixels per sprite pixel
                painter->DrawSprite(sp, r::Transform2D{{x, k < 1 ? -150.f : 120.f}, 0, {ppu, ppu}},
                                    r::Color::White(), kPixels);
            }
            x += 1120.0f / static_cast<float>(sheet->sprites.size());
        }
        return Frame();
    };
    r::PixelImage direct = draw(false), cached = draw(true);
    int drawn = Drawn(direct);
    ASSERT_GT(drawn, 5000);
    ExpectSamePicture(direct, cached, drawn);
}

TEST_F(PictureTest, OnePicturePerSizeWhateverThePlaceTurnOrTint) {
    r::Sprite s = Neon();
    painter->SetPictures(true);
    Clear();
    const r::MeshTextureStats& st = painter->PictureCache().Stats();
    painter->DrawSprite(s, {{0, 0}, 0, {1, 1}}, r::Color::White(), kPixels);
    painter->DrawSprite(s, {{100.4f, 50}, 70, {-1, 1}}, r::Color{1, 0, 0, 0.5f}, kPixels);
    painter->DrawSprite(s, {{-200, 50.7f}, 0, {1, 1}}, r::Color{0.2f, 1, 1, 1}, kPixels);
    EXPECT_EQ(st.bakes, 1u);
    EXPECT_EQ(st.hits, 2u);
    // Upright and facing left, it is copied from a mirrored picture, made when the sprite
    // still faces left in the next frame and kept for the next one.
    painter->DrawSprite(s, {{200, 0}, 0, {-1, 1}}, r::Color::White(), kPixels);
    EXPECT_EQ(st.bakes, 1u);
    Clear();
    painter->DrawSprite(s, {{200, 0}, 0, {-1, 1}}, r::Color::White(), kPixels);
    painter->DrawSprite(s, {{-100, 0}, 180, {1, -1}}, r::Color::White(), kPixels);
    EXPECT_EQ(st.bakes, 2u);
    EXPECT_EQ(st.hits, 3u);
}

TEST_F(PictureTest, ANewSizeGetsANewPictureOfThatSize) {
    r::Sprite s = Neon();
    for (float k : {1.0f, 1.5f, 0.5f}) {
        SCOPED_TRACE(k);
        size_t before = painter->PictureCache().Stats().bakes;
        r::PixelImage direct = DrawBoth(s, {{0, 0}, 0, {k, k}}, r::Color::White(), false);
        r::PixelImage cached = DrawBoth(s, {{0, 0}, 0, {k, k}}, r::Color::White(), true);
        EXPECT_EQ(painter->PictureCache().Stats().bakes, before + 1);
        int drawn = Drawn(direct);
        EXPECT_NEAR(Drawn(cached), drawn, drawn / 15);  // the faintest halo rim may grow a pixel
        ExpectSamePicture(direct, cached, drawn);
    }
}

TEST_F(PictureTest, EditedColoursGetANewPictureAndCopiesKeepTheirOwn) {
    r::Sprite s;
    s.pixelsPerUnit = 1;
    s.shapes.push_back(Circle({0, 0}, 40, r::Color::Bytes(255, 0, 0)));
    r::Sprite copy = s;
    auto centre = [&](const r::Sprite& sp) {
        Clear();
        painter->DrawSprite(sp, r::Transform2D{}, r::Color::White(), kPixels);
        return Frame().At(640, 360);
    };
    EXPECT_TRUE(Near(centre(s), {255, 0, 0, 255}, 0));
    s.shapes[0].fill = r::Color::Bytes(0, 255, 0);
    s.Invalidate();
    EXPECT_TRUE(Near(centre(s), {0, 255, 0, 255}, 0));
    // The copy was taken before the edit and keeps the old colour, with a picture of its own.
    EXPECT_TRUE(Near(centre(copy), {255, 0, 0, 255}, 0));
    copy.shapes[0].fill = r::Color::Bytes(0, 0, 255);
    copy.Invalidate();
    EXPECT_TRUE(Near(centre(copy), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(centre(s), {0, 255, 0, 255}, 0));
    EXPECT_EQ(painter->PictureCache().Stats().bakes, 4u);
}

TEST_F(PictureTest, AMeshNamedByANewIdNeverFindsASpritesPicture) {
    // A sprite names its detail levels by ids of its own; meshes drawn elsewhere (UI frames)
    // take new ids. Were one of those a sprite's level, the mesh would show the sprite.
    r::Sprite s;
    s.pixelsPerUnit = 1;
    s.shapes.push_back(Circle({0, 0}, 40, r::Color::Bytes(255, 0, 0)));
    const std::uint64_t levels[] = {s.ContentId(r::Detail::Full), s.ContentId(r::Detail::Medium),
                                    s.ContentId(r::Detail::Low)};
    const std::uint64_t last = *std::max_element(std::begin(levels), std::end(levels));
    r::Mesh green = r::BuildSpriteMesh({Circle({0, 0}, 40, r::Color::Bytes(0, 255, 0))});
    painter->SetPictures(true);
    std::uint64_t id = r::NewContentId();
    for (; id <= last; id = r::NewContentId())
        ASSERT_EQ(std::count(std::begin(levels), std::end(levels), id), 0) << id;
    Clear();
    painter->DrawSprite(s, r::Transform2D{}, r::Color::White(), kPixels);
    painter->DrawMesh(id, green, kPixels.toScreen * r::Affine2::Translate({200, 0}));
    r::PixelImage img = Frame();
    EXPECT_TRUE(Near(img.At(640, 360), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(img.At(840, 360), {0, 255, 0, 255}, 0));
    EXPECT_EQ(painter->PictureCache().Stats().bakes, 2u);
}

TEST_F(PictureTest, TheCacheStaysWithinItsBoundsAndRemakesWhatItDropped) {
    struct Bound {
        const char* what;
        r::MeshTextureLimits limits;
    };
    r::MeshTextureLimits byCount;
    byCount.maxEntries = 3;
    r::MeshTextureLimits byBytes;
    byBytes.maxBytes = 120 * 120 * 4 * 2;  // about two pictures of the largest size below
    for (const Bound& b : {Bound{"entries", byCount}, Bound{"bytes", byBytes}}) {
        SCOPED_TRACE(b.what);
        painter = std::make_unique<r::Painter>(device->Renderer(), b.limits);
        r::Sprite s;
        s.pixelsPerUnit = 1;
        r::Shape c = Circle({0, 0}, 20, r::Color::Bytes(255, 255, 255));
        c.glow = r::Glow{r::Color::Bytes(0, 200, 255), 6, 1};
        s.shapes.push_back(c);
        const float sizes[] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.4f};
        for (float k : sizes) {
            for (int frame = 0; frame < 2; ++frame) {  // the size settles
                Clear();
                painter->DrawSprite(s, {{0, 0}, 0, {k, k}}, r::Color::White(), kPixels);
                const r::MeshTextureStats& st = painter->PictureCache().Stats();
                EXPECT_LE(st.entries, b.limits.maxEntries);
                EXPECT_LE(st.bytes, b.limits.maxBytes);
            }
        }
        const r::MeshTextureStats& st = painter->PictureCache().Stats();
        EXPECT_EQ(st.bakes, 8u);
        EXPECT_EQ(st.evictions, st.bakes - st.entries);
        EXPECT_GT(st.evictions, 0u);
        // The first size was dropped: drawn again, it is made again and looks right.
        r::PixelImage cached = DrawBoth(s, {{0, 0}, 0, {1, 1}}, r::Color::White(), true);
        EXPECT_EQ(painter->PictureCache().Stats().bakes, 9u);
        r::PixelImage direct = DrawBoth(s, {{0, 0}, 0, {1, 1}}, r::Color::White(), false);
        ExpectSamePicture(direct, cached, Drawn(direct));
    }
}

TEST_F(PictureTest, AZoomDrawsFromPicturesOfAFewScales) {
    r::Sprite s = Neon();
    painter->SetPictures(true);
    const r::MeshTextureStats& st = painter->PictureCache().Stats();
    DrawBoth(s, {}, r::Color::White(), true);
    ASSERT_EQ(st.bakes, 1u);
    // Each frame of a fast zoom (5 % a frame) lands on a scale of the set not seen before.
    auto fastZoom = [&] {
        painter->ResetStats();
        for (int frame = 0; frame < 12; ++frame) {
            Clear();
            const float k = 1.2f * std::pow(1.05f, static_cast<float>(frame));
            painter->DrawSprite(s, {{0, 0}, 0, {k, k}}, r::Color::White(), kPixels);
        }
    };
    // The first time, each scale is asked for once: drawn as the mesh, no picture made for
    // one frame's use.
    fastZoom();
    EXPECT_EQ(st.bakes, 1u);
    EXPECT_EQ(painter->Stats().pictures, 0);
    EXPECT_EQ(painter->Stats().sprites, 12);
    // Zoomed again, it finds every scale asked for before and pictures it; the third time
    // it only draws what it made.
    fastZoom();
    EXPECT_EQ(st.bakes, 13u);
    EXPECT_EQ(painter->Stats().pictures, 12);
    fastZoom();
    EXPECT_EQ(st.bakes, 13u);
    EXPECT_EQ(painter->Stats().pictures, 12);

    // A slow zoom holds each scale of the set for a few frames: one picture per scale, made on
    // its second frame and stretched by the remainder until the next scale.
    painter->ResetStats();
    const size_t before = st.bakes;
    std::set<float> scales;
    const int frames = 40;
    float k = 0;
    r::PixelImage cached;
    for (int frame = 0; frame < frames; ++frame) {
        k = 0.6f + 0.003f * static_cast<float>(frame);
        scales.insert(r::QuantizedScale(k, r::kSpriteScaleSteps));
        cached = DrawBoth(s, {{0, 0}, 0, {k, k}}, r::Color::White(), true);
    }
    EXPECT_EQ(st.bakes - before, scales.size());
    EXPECT_LT(scales.size(), 12u);
    // DrawBoth draws each size twice, two sprites a frame: all but the first frame of each
    // scale come from pictures.
    EXPECT_EQ(painter->Stats().pictures, 4 * frames - 2 * static_cast<int>(scales.size()));
    r::PixelImage direct = DrawBoth(s, {{0, 0}, 0, {k, k}}, r::Color::White(), false);
    ExpectSamePicture(direct, cached, Drawn(direct));
}

TEST_F(PictureTest, AWideSparsePictureIsDrawnAsItsMesh) {
    // Thin lines across a wide box: copying the mostly empty box would cost more than the lines.
    r::Sprite s;
    s.pixelsPerUnit = 1;
    r::Shape line;
    line.kind = r::ShapeKind::Line;
    line.points = {{-200, -150}, {200, -150}, {200, 150}};
    line.width = 3;
    line.fill = r::Color::Bytes(0, 200, 255);
    s.shapes.push_back(line);
    r::PixelImage direct = DrawBoth(s, {}, r::Color::White(), false);
    r::PixelImage cached = DrawBoth(s, {}, r::Color::White(), true);
    EXPECT_EQ(painter->PictureCache().Stats().entries, 0u);
    EXPECT_EQ(Differing(direct, cached, 0), 0);
    // Small, the same sprite is cheap to copy whatever its share.
    DrawBoth(s, {{0, 0}, 0, {0.2f, 0.2f}}, r::Color::White(), true);
    EXPECT_EQ(painter->PictureCache().Stats().entries, 1u);
}

TEST_F(PictureTest, APictureTooLargeIsDrawnAsItsMesh) {
    r::MeshTextureLimits limits;
    limits.maxSide = 64;
    painter = std::make_unique<r::Painter>(device->Renderer(), limits);
    r::Sprite s = Neon();  // about 110 pixels across with its halo
    r::PixelImage direct = DrawBoth(s, {{0, 0}, 20, {1, 1}}, r::Color::White(), false);
    r::PixelImage big = DrawBoth(s, {{0, 0}, 20, {1, 1}}, r::Color::White(), true);
    EXPECT_EQ(Differing(direct, big, 0), 0);
    EXPECT_EQ(painter->PictureCache().Stats().entries, 0u);
    EXPECT_GT(painter->PictureCache().Stats().refused, 0u);
    // Small enough, the same sprite is cached.
    DrawBoth(s, {{0, 0}, 20, {0.4f, 0.4f}}, r::Color::White(), true);
    EXPECT_EQ(painter->PictureCache().Stats().entries, 1u);
}

TEST_F(PictureTest, ForgottenTexturesAreMadeAgainNotDrawn) {
    r::Sprite s = Neon();
    r::PixelImage before = DrawBoth(s, {{0, 0}, 15, {1, 1}}, r::Color::White(), true);
    ASSERT_EQ(painter->PictureCache().Stats().entries, 1u);
    painter->ForgetTextures();
    EXPECT_EQ(painter->PictureCache().Stats().entries, 0u);
    EXPECT_EQ(painter->PictureCache().Stats().bytes, 0u);
    r::PixelImage after = DrawBoth(s, {{0, 0}, 15, {1, 1}}, r::Color::White(), true);
    EXPECT_EQ(painter->PictureCache().Stats().bakes, 2u);
    EXPECT_EQ(Differing(before, after, 0), 0);
}

TEST_F(PictureTest, PicturesFollowTheOutputScale) {
    // A frame twice the reference size: pictures are made at output pixels, as sharp as the mesh.
    auto big = r::RenderDevice::CreateHeadless(2);
    ASSERT_TRUE(big);
    r::Painter p(big->Renderer());
    r::Sprite s = Neon();
    auto draw = [&](bool pictures) {
        big->BeginFrame(r::Color::Bytes(8, 10, 30));
        p.SetPictures(pictures);
        p.DrawSprite(s, {{0, 0}, 0, {1, 1}}, r::Color::White(), kPixels);
        return big->ReadPixels();
    };
    r::PixelImage direct = draw(false), cached = draw(true);
    ASSERT_EQ(direct.width, 2560);
    int drawn = CountPixels(direct, [](int, int, SDL_Color c) { return !Near(c, {8, 10, 30, 255}, 2); });
    // A picture made at reference pixels and stretched twice would have steps two pixels high.
    EXPECT_LT(Differing(direct, cached, 24), drawn / 30);
}

}  // namespace
