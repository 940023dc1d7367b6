// The render system drawing sprites from cached pictures: screenshots against direct drawing,
// and the pictures dropped when the renderer loses its textures.
#include <gtest/gtest.h>

#include "platform/graphics/render_components_util.h"
#include "platform/render/painter.h"
#include "platform/render/render_test_util.h"
#include "platform/render/text_renderer.h"

namespace {

using render_components_test::RenderWorld;
namespace r = eng::render;

// At 100 pixels per unit, Blob's circle of radius 40 is 0.8 units across before its outline and
// glow. The shapes cover what a cached picture can get wrong: glows reaching past the shape, a
// half-transparent polygon (alpha aa, two thirds) and an additive line.
const char* kNeonSheet = R"(
pixelsPerUnit: 100
sprites:
  - name: Blob
    shapes:
      - {type: circle, center: [0, 0], radius: 40, fill: "#1479b8", outline: "#6ff6ff", outlineWidth: 4,
         glow: {color: "#00d9ff", radius: 22, strength: 0.9}}
      - {type: polygon, points: [[-30, 10], [-5, 10], [-5, 30], [-30, 30]], fill: "#9ff4ffaa"}
  - name: Spark
    shapes:
      - {type: line, points: [[-30, 0], [30, 0]], width: 6, cap: round, color: "#ffe14d", blend: add,
         glow: {color: "#ff7a1a", radius: 12}}
)";

class RenderPictures : public RenderWorld {
protected:
    // The sheet has to be written before the loop names it in SetSprite.
    void SetUp() override {
        RenderWorld::SetUp();
        assets_.Write("Resources/Sprites/Neon.yaml", kNeonSheet);
        // Sprites over each other, turned, mirrored and tinted, on both sorting orders.
        struct Put {
            const char* sprite;
            eng::Vector3 at;
            float turn, sx, sy;
            eng::Color tint;
            int order;
        };
        // The first three overlap, so blending and order count: the second Blob's centre is 0.67
        // units from the first's, and their scaled radii of 0.4 and 0.28 add up to 0.68. A
        // negative sx mirrors the sprite.
        const Put puts[] = {
            {"Blob", {-3, 1, 0}, 0, 1, 1, {1, 1, 1, 1}, 0},
            {"Blob", {-2.4f, 1.3f, 0}, 0, -0.7f, 0.7f, {1, 0.6f, 0.6f, 1}, 1},
            {"Spark", {-2.6f, 0.9f, 0}, 25, 1.5f, 1.5f, {1, 1, 1, 1}, 2},
            {"Blob", {1.7f, -1.2f, 0}, 40, 2, 2, {0.5f, 1, 0.7f, 1}, 0},
            {"Spark", {2.3f, 2.1f, 0}, 0, 2, 1, {1, 1, 1, 1}, 0},
        };
        for (const Put& p : puts) {
            eng::GameObject* go = world().CreateGameObject(p.sprite);
            go->transform()->SetPosition(p.at);
            go->transform()->SetLocalEulerAngles({0, 0, p.turn});
            go->transform()->SetLocalScale({p.sx, p.sy, 1});
            auto* sr = go->AddComponent<eng::SpriteRenderer>();
            sr->SetSprite(std::string("Sprites/Neon:") + p.sprite);
            sr->SetColor(p.tint);
            sr->SetSortingOrder(p.order);
        }
        camera_->SetBackgroundColor({0.03f, 0.04f, 0.12f, 1});
    }
    r::PixelImage Screenshot(bool pictures, const char* name) {
        renderSystem()->DrawFrame();  // the device exists from here
        renderSystem()->painter()->SetPictures(pictures);
        std::string path = (assets_.path() / name).string();
        EXPECT_TRUE(renderSystem()->CaptureScreenshot(path, 1));
        std::string error;
        r::PixelImage img = r::LoadPng(path, error);
        EXPECT_TRUE(error.empty()) << error;
        return img;
    }
};

TEST_F(RenderPictures, ScreenshotsMatchDirectDrawing) {
    r::PixelImage direct = Screenshot(false, "direct.png");
    r::PixelImage cached = Screenshot(true, "cached.png");
    ASSERT_EQ(direct.width, 1280);
    ASSERT_EQ(cached.width, 1280);
    // Without this, two directly drawn images would match and the test would prove nothing about
    // pictures.
    EXPECT_GT(renderSystem()->painter()->Stats().pictures, 0);
    const SDL_Color bg = eng::Color{0.03f, 0.04f, 0.12f, 1}.ToSDL();
    int drawn =
        render_test::CountPixels(direct, [&](int, int, SDL_Color c) { return !render_test::Near(c, bg, 2); });
    // Blank images would match too, and both limits below scale with this count.
    ASSERT_GT(drawn, 10000);
    // With 20000 drawn pixels, at most 199 may differ.
    EXPECT_LT(render_test::DifferingBeyondAPixel(direct, cached, 32), drawn / 100);
    // Multiplying by the pixel count turns the mean back into a sum, so the limit is 10 per drawn
    // pixel and the large empty background cannot hide a difference.
    EXPECT_LT(render_test::MeanDifference(direct, cached) * 1280 * 720, 10.0 * drawn);
}

TEST_F(RenderPictures, ADeviceResetDropsEveryTextureAndTheNextFrameMakesThemAgain) {
    eng::render::PixelImage before = Draw();
    r::Painter* painter = renderSystem()->painter();
    ASSERT_GT(painter->PictureCache().Stats().entries, 0u);
    // Copied before the reset, because the proof of new pictures is that this counter goes on
    // rising while the entries drop to 0.
    const size_t bakes = painter->PictureCache().Stats().bakes;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    world().DispatchEvent(reset);
    EXPECT_EQ(painter->PictureCache().Stats().entries, 0u);
    EXPECT_EQ(renderSystem()->text()->CacheStats().entries, 0u);
    eng::render::PixelImage after = Draw();
    EXPECT_GT(painter->PictureCache().Stats().bakes, bakes);
    // Tolerance 0: the pictures made again must give the same image exactly.
    EXPECT_EQ(render_test::DifferingBeyondAPixel(before, after, 0), 0);
}

}  // namespace
