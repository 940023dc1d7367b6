// A frame of the world renderer with the software renderer: 5,000 sprite renderers on scene
// objects, gathered, culled, sorted by layer and order, and rasterised at 1280x720.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/graphics/camera.h"
#include "platform/engine.h"
#include "sprite_field.h"
#include "platform/render/render_device.h"
#include "platform/graphics/render_system.h"
#include "platform/animation/animation.h"
#include "platform/graphics/graphics.h"

namespace {

void Frame(benchmark::State& state, float visibleShare) {
    auto s = bench_support::BuildSpriteField(static_cast<int>(state.range(0)), visibleShare);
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
