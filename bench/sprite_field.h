#pragma once
// The sprite field the drawing benchmarks share: `count` Sandbox sprites at 0.4 times their
// size, turned at random, half of them mirrored, tinted, in three sorting layers with random
// orders; the first `visibleShare` of them inside the 1280x720 view, the rest far away.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/render_system.h"

namespace bench_support {

struct SpriteField {
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* render = nullptr;
    eng::WorldRenderer* renderers = nullptr;
    eng::Camera* camera = nullptr;
    std::vector<eng::SpriteRenderer*> sprites;
};

inline SpriteField BuildSpriteField(int count, float visibleShare = 1.f) {
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    eng::Settings::LoadFromText("sorting_layers: [Back, Default, Front]\n", "settings.yaml", errors);
    SpriteField s;
    s.world = std::make_unique<eng::World>();
    eng::GameObject* cam = s.world->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    s.camera = cam->AddComponent<eng::Camera>();
    s.camera->SetOrthographicSize(3.6f);  // 100 pixels per unit
    const char* names[] = {"Player", "Crate", "Orb", "Gate", "Node", "Spark", "Virus"};
    const char* layers[] = {"Back", "Default", "Front"};
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-6.4f, 6.4f), y(-3.6f, 3.6f), rot(0, 360), tint(0.6f, 1.0f);
    for (int i = 0; i < count; ++i) {
        eng::GameObject* go = s.world->CreateGameObject("S");
        const bool onScreen = static_cast<float>(i) < visibleShare * static_cast<float>(count);
        go->transform()->SetPosition({x(rng) + (onScreen ? 0 : 1000), y(rng), 0});
        go->transform()->SetLocalEulerAngles({0, 0, rot(rng)});
        const float k = 0.4f;
        go->transform()->SetLocalScale({rng() % 2 ? k : -k, k, 1});
        auto* sr = go->AddComponent<eng::SpriteRenderer>();
        sr->SetSprite(std::string("Sprites/Sandbox:") + names[i % 7]);
        sr->SetColor({tint(rng), tint(rng), 1, 1});
        sr->SetSortingLayerName(layers[rng() % 3]);
        sr->SetSortingOrder(static_cast<int>(rng() % 20));
        s.sprites.push_back(sr);
    }
    s.render = s.world->GetSystem<eng::RenderSystem>();
    s.renderers = s.world->GetSystem<eng::WorldRenderer>();
    return s;
}

}  // namespace bench_support
