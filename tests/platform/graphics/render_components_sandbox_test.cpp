// The sandbox scene: its screenshot through the purro binary, the box under the arrow keys,
// and the trigger area at the gate.
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/render/pixel_image.h"
#include "platform/demo/sandbox.h"
#include "play/run_binary.h"
#include "platform/graphics/render_components_util.h"
#include "support/temp_dir.h"

using namespace eng;
using testing_support::RunPurro;

namespace {

// Pixels of a screen rectangle that differ from the sandbox's background (#050818) by more
// than `threshold` (the faint backdrop grid differs by about 30).
int Lit(const render::PixelImage& img, int x0, int y0, int x1, int y1, int threshold = 45) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            SDL_Color c = img.At(x, y);
            n += std::abs(c.r - 5) + std::abs(c.g - 8) + std::abs(c.b - 24) > threshold;
        }
    return n;
}

// World to screen with the sandbox camera: orthographic size 5 at the origin, 72 px per unit.
int Sx(float x) { return static_cast<int>(640 + x * 72); }
int Sy(float y) { return static_cast<int>(360 - y * 72); }

TEST(SandboxScene, ScreenshotShowsTheFloorTheBoxTheSpritesAndTheLabel) {
    testing_support::TempDir dir;
    std::string shot = (dir.path() / "sandbox.png").string();
    auto r = RunPurro("--headless --scene S_Sandbox --frames 90 --data-dir '" + dir.path().string() +
                      "' --screenshot '" + shot + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scene S_Sandbox active"), std::string::npos) << r.output;
    std::string why;
    render::PixelImage img = render::LoadPng(shot, why);
    ASSERT_FALSE(img.Empty()) << why;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    struct Region {
        const char* what;
        int x0, y0, x1, y1;
        float minShare;  // of its pixels standing out
        int threshold;
    } regions[] = {
        // The label across the top, centred at (0, 3.7): glyph strokes cover part of its box.
        {"label", Sx(-5), Sy(3.95f), Sx(5), Sy(3.45f), 0.15f, 45},
        // The floor's three rows of dark blocks below y = -3.5.
        {"floor", Sx(-8.5f), Sy(-3.6f), Sx(8.5f), Sy(-4.9f), 0.95f, 12},
        // The crate at x = -3, resting on the floor: 0.64 units wide and high.
        {"box", Sx(-3.25f), Sy(-2.95f), Sx(-2.75f), Sy(-3.45f), 0.9f, 45},
        // Glowing sprites: the player, the virus, the gate.
        {"player", Sx(-6.9f), Sy(-2.9f), Sx(-6.1f), Sy(-3.4f), 0.8f, 45},
        {"virus", Sx(1.4f), Sy(0.6f), Sx(1.8f), Sy(0.2f), 0.6f, 45},
        {"gate", Sx(4.45f), Sy(-2.0f), Sx(4.7f), Sy(-3.4f), 0.5f, 45},
    };
    for (auto& g : regions) {
        int total = (g.x1 - g.x0) * (g.y1 - g.y0);
        int lit = Lit(img, g.x0, g.y0, g.x1, g.y1, g.threshold);
        EXPECT_GE(lit, static_cast<int>(g.minShare * total)) << g.what << ": " << lit << " of " << total;
    }
    // Open sky left of the player stays the dark background, grid lines aside. The grid comes
    // from a picture placed on whole pixels: a line a pixel wide may land on one pixel, not
    // spread over two, and show twice as bright there (48 levels over the sky, not 26).
    EXPECT_LT(Lit(img, Sx(-8.6f), Sy(-1.6f), Sx(-7.4f), Sy(-2.4f), 60), 10);
    EXPECT_GT(Lit(img, Sx(-8.6f), Sy(-1.6f), Sx(-7.4f), Sy(-2.4f), 12), 0) << "the backdrop grid shows";
    // The glyphs are the label's colour (light cyan), not just its outline.
    int cyan = 0;
    for (int y = Sy(3.95f); y < Sy(3.45f); ++y)
        for (int x = Sx(-5); x < Sx(5); ++x) {
            SDL_Color c = img.At(x, y);
            cyan += c.g > 200 && c.b > 200 && c.r > 120;
        }
    EXPECT_GT(cyan, 1500);
}

class SandboxPlay : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Resources::AssetsDir();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        ASSERT_TRUE(Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors));
        world_ = std::make_unique<World>();
        ASSERT_TRUE(world_->LoadFirstScene("S_Sandbox"));
        box = world_->Find("Box");
        ASSERT_TRUE(box);
        driver = box->GetComponent<SandboxBox>();
        gate = world_->Find("Gate")->GetComponent<SandboxTriggerZone>();
        world_->RunFrames(40);  // the box drops onto the floor
    }
    void TearDown() override {
        world_.reset();
        Settings::ResetToDefaults();
        Resources::SetAssetsDir(previous_);
    }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        world_->DispatchEvent(e);
    }
    float X() const { return box->transform()->position().x; }
    float Y() const { return box->transform()->position().y; }

    std::filesystem::path previous_;
    std::unique_ptr<World> world_;
    GameObject* box = nullptr;
    SandboxBox* driver = nullptr;
    SandboxTriggerZone* gate = nullptr;
};

TEST_F(SandboxPlay, ArrowKeysPushTheBoxAndUpHopsOnlyFromTheGround) {
    ASSERT_TRUE(driver->grounded());
    EXPECT_NEAR(Y(), -3.5f, 0.03f);
    float x0 = X();
    Key(SDL_SCANCODE_RIGHT, true);
    world_->RunFrames(30);
    float v = box->GetComponent<Rigidbody2D>()->velocity().x;
    EXPECT_GT(X(), x0 + 1);
    EXPECT_NEAR(v, driver->m_MaxSpeed, 0.15f);  // reached, and held against friction
    Key(SDL_SCANCODE_RIGHT, false);
    Key(SDL_SCANCODE_LEFT, true);
    world_->RunFrames(30);
    EXPECT_LT(box->GetComponent<Rigidbody2D>()->velocity().x, 0);
    Key(SDL_SCANCODE_LEFT, false);
    world_->RunFrames(60);
    ASSERT_TRUE(driver->grounded());
    // A hop: up, then down again onto the floor.
    Key(SDL_SCANCODE_UP, true);
    world_->RunFrames(1);
    Key(SDL_SCANCODE_UP, false);
    world_->RunFrames(10);
    EXPECT_GT(Y(), -3.0f);  // 5 units per second up: about 1.2 units at the top
    EXPECT_FALSE(driver->grounded());
    // Up again in the air does nothing: the box keeps slowing on its way up.
    float rising = box->GetComponent<Rigidbody2D>()->velocity().y;
    Key(SDL_SCANCODE_UP, true);
    world_->RunFrames(1);
    Key(SDL_SCANCODE_UP, false);
    world_->RunFrames(2);
    EXPECT_LT(box->GetComponent<Rigidbody2D>()->velocity().y, rising);
    world_->RunFrames(90);
    EXPECT_TRUE(driver->grounded());
    EXPECT_NEAR(Y(), -3.5f, 0.03f);
}

TEST_F(SandboxPlay, TheGateLogsWhatEntersAndLeavesIt) {
    LogCapture log;
    auto* sprite = gate->GetComponent<SpriteRenderer>();
    Color idle = sprite->color();
    Key(SDL_SCANCODE_RIGHT, true);
    int frames = 0;
    while (gate->enters == 0 && frames++ < 300) world_->RunFrames(1);
    ASSERT_EQ(gate->enters, 1) << "the box never reached the gate";
    EXPECT_TRUE(log.Contains("Trigger 'Gate': 'Box' entered"));
    EXPECT_EQ(gate->inside(), 1);
    EXPECT_EQ(sprite->color(), gate->m_LitColor);
    EXPECT_NE(sprite->color(), idle);
    // Back out to the left.
    Key(SDL_SCANCODE_RIGHT, false);
    Key(SDL_SCANCODE_LEFT, true);
    frames = 0;
    while (gate->exits == 0 && frames++ < 300) world_->RunFrames(1);
    ASSERT_EQ(gate->exits, 1);
    EXPECT_TRUE(log.Contains("Trigger 'Gate': 'Box' left"));
    EXPECT_EQ(gate->inside(), 0);
    EXPECT_EQ(sprite->color(), idle);
    EXPECT_LT(X(), 4.5f);
}

}  // namespace
