#pragma once
// Shared by the render component tests: a world with a camera over a small assets folder of
// plain coloured test sprites, and pixel read-back from the headless render target.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics/camera.h"
#include "platform/engine.h"
#include "platform/render/render_device.h"
#include "platform/graphics/render_system.h"
#include "platform/animation/animation.h"
#include "platform/graphics/graphics.h"
#include "support/temp_dir.h"

namespace render_components_test {

// 100 sprite pixels per unit: each square is one world unit, 72 screen pixels with the camera
// below (orthographic size 5).
inline const char* kTestSheet = R"(
pixelsPerUnit: 100
sprites:
  - name: Red
    shapes: [{type: polygon, points: [[-50, -50], [50, -50], [50, 50], [-50, 50]], fill: "#ff0000"}]
  - name: Green
    shapes: [{type: polygon, points: [[-50, -50], [50, -50], [50, 50], [-50, 50]], fill: "#00ff00"}]
  - name: Blue
    shapes: [{type: polygon, points: [[-50, -50], [50, -50], [50, 50], [-50, 50]], fill: "#0000ff"}]
  - name: RightHalf
    shapes: [{type: polygon, points: [[0, -50], [50, -50], [50, 50], [0, 50]], fill: "#ffffff"}]
  - name: TopHalf
    shapes: [{type: polygon, points: [[-50, 0], [50, 0], [50, 50], [-50, 50]], fill: "#ffffff"}]
)";

class RenderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets_ = eng::Resources::AssetsDir();
        assets_.Write("settings.yaml", "start_scene: S_Test\n");
        assets_.Write("Resources/Sprites/Test.yaml", kTestSheet);
        eng::Resources::SetAssetsDir(assets_.path());
        world_ = std::make_unique<eng::World>();
        GameObject* cam = world_->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<eng::Camera>();
        camera_->SetOrthographicSize(5);
        camera_->SetBackgroundColor({0, 0, 0, 1});
    }
    void TearDown() override {
        world_.reset();
        eng::Settings::ResetToDefaults();
        eng::Time::SetTimeScale(1);
        eng::Resources::SetAssetsDir(previousAssets_);
    }

    using GameObject = eng::GameObject;
    eng::World& world() { return *world_; }
    eng::RenderSystem* renderSystem() { return world_->GetSystem<eng::RenderSystem>(); }
    eng::WorldRenderer* renderers() { return world_->GetSystem<eng::WorldRenderer>(); }

    // Draws a frame now and reads it back.
    eng::render::PixelImage Draw() {
        eng::RenderSystem* rs = renderSystem();
        rs->DrawFrame();
        return rs->device()->ReadPixels();
    }
    // Screen pixel of a world point with the test camera (72 pixels per unit, centre 640, 360).
    static SDL_Color At(const eng::render::PixelImage& img, float wx, float wy) {
        int x = static_cast<int>(640 + wx * 72), y = static_cast<int>(360 - wy * 72);
        return img.At(x, y);
    }
    static bool IsBlack(SDL_Color c) { return c.r < 8 && c.g < 8 && c.b < 8; }

    eng::SpriteRenderer* Sprite(const char* name, const char* sprite, eng::Vector3 pos = {0, 0, 0}) {
        GameObject* go = world_->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<eng::SpriteRenderer>();
        sr->SetSprite(std::string("Sprites/Test:") + sprite);
        return sr;
    }

    testing_support::TempDir assets_;
    std::filesystem::path previousAssets_;
    std::unique_ptr<eng::World> world_;
    eng::Camera* camera_ = nullptr;
};

}  // namespace render_components_test
