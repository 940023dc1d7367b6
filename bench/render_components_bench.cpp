// A frame of the world renderer with the software renderer: 5,000 sprite renderers on scene
// objects, gathered, culled, sorted by layer and order, and rasterised at 1280x720.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/graphics/camera.h"
#include "platform/engine.h"
#include "platform/render/render_device.h"
#include "platform/graphics/render_system.h"
#include "platform/animation/animation.h"
#include "platform/graphics/graphics.h"

namespace {

struct Scene {
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* render = nullptr;
    eng::WorldRenderer* renderers = nullptr;
};

// `count` Sandbox sprites over the view, 0.4 times their size, in three sorting layers with
// random orders, half of them mirrored; `visible` of them on screen, the rest far away.
Scene Build(int count, float visibleShare) {
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    eng::Settings::LoadFromText("sorting_layers: [Back, Default, Front]\n", "settings.yaml", errors);
    Scene s;
    s.world = std::make_unique<eng::World>();
    eng::GameObject* cam = s.world->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>()->SetOrthographicSize(3.6f);  // 100 pixels per unit
    const char* sprites[] = {"Player", "Crate", "Orb", "Gate", "Node", "Spark", "Virus"};
    const char* layers[] = {"Back", "Default", "Front"};
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-6.4f, 6.4f), y(-3.6f, 3.6f), rot(0, 360), tint(0.6f, 1.0f);
    for (int i = 0; i < count; ++i) {
        eng::GameObject* go = s.world->CreateGameObject("S");
        bool onScreen = static_cast<float>(i) < visibleShare * static_cast<float>(count);
        go->transform()->SetPosition({x(rng) + (onScreen ? 0 : 1000), y(rng), 0});
        go->transform()->SetLocalEulerAngles({0, 0, rot(rng)});
        float k = 0.4f;
        go->transform()->SetLocalScale({rng() % 2 ? k : -k, k, 1});
        auto* sr = go->AddComponent<eng::SpriteRenderer>();
        sr->SetSprite(std::string("Sprites/Sandbox:") + sprites[i % 7]);
        sr->SetColor({tint(rng), tint(rng), 1, 1});
        sr->SetSortingLayerName(layers[rng() % 3]);
        sr->SetSortingOrder(static_cast<int>(rng() % 20));
    }
    s.render = s.world->GetSystem<eng::RenderSystem>();
    s.renderers = s.world->GetSystem<eng::WorldRenderer>();
    return s;
}

void Frame(benchmark::State& state, float visibleShare) {
    Scene s = Build(static_cast<int>(state.range(0)), visibleShare);
    s.render->DrawFrame();  // sprite geometry built, the device made
    for (auto _ : state) {
        s.render->painter()->ResetStats();
        s.render->DrawFrame();
        SDL_RenderFlush(s.render->device()->Renderer());  // rasterise inside the timed frame
    }
    state.counters["drawn"] = s.renderers->stats().drawn;
    state.counters["culled"] = s.renderers->stats().culled;
    state.counters["triangles"] = s.render->painter()->Stats().triangles;
    s.world.reset();
    eng::Settings::ResetToDefaults();
}

// Every sprite renderer on screen: the whole render system, software rasteriser included.
void BM_WorldRendererFrame(benchmark::State& state) { Frame(state, 1.0f); }
// None on screen: what gathering and culling cost around the drawing.
void BM_WorldRendererFrameAllCulled(benchmark::State& state) { Frame(state, 0.0f); }

}  // namespace

BENCHMARK(BM_WorldRendererFrame)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldRendererFrameAllCulled)->Arg(5000)->Unit(benchmark::kMillisecond);
