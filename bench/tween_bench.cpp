// Cost of the tween step with many tweens running at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.h"
#include "platform/tween/tween.h"

namespace {

std::vector<eng::Transform*> MakeMovers(eng::World& world, int n) {
    std::vector<eng::Transform*> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(world.CreateGameObject("Mover")->transform());
    return out;
}

// Position tweens that keep running (yoyo loops), advanced by one frame per iteration.
void BM_PositionTweensAdvance(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    auto movers = MakeMovers(world, n);
    for (int i = 0; i < n; ++i)
        eng::DOMove(movers[i], {static_cast<float>(i % 100), 5, 0}, 1.f + (i % 7) * 0.1f)
            .SetLoops(-1, eng::LoopType::Yoyo);
    auto* tweens = world.GetSystem<eng::TweenSystem>();
    for (auto _ : state) tweens->Advance(1 / 60.f, 1 / 60.f);
    if (tweens->ActiveCount() != n) state.SkipWithError("tweens ended early");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PositionTweensAdvance)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same inside whole frames: every frame step, with 10,000 objects in the world.
void BM_WorldFrameWithPositionTweens(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    auto movers = MakeMovers(world, n);
    for (int i = 0; i < n; ++i)
        eng::DOMove(movers[i], {static_cast<float>(i % 100), 5, 0}, 2.f).SetLoops(-1, eng::LoopType::Yoyo);
    for (auto _ : state) world.Frame(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldFrameWithPositionTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making, running for a frame and killing short tweens, as pickups and shots do every frame.
void BM_CreateAdvanceKill(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    auto movers = MakeMovers(world, n);
    auto* tweens = world.GetSystem<eng::TweenSystem>();
    std::vector<eng::Tween> handles(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) handles[i] = eng::DOMove(movers[i], {1, 1, 0}, 0.5f);
        tweens->Advance(1 / 60.f, 1 / 60.f);
        for (auto& h : handles) h.Kill();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateAdvanceKill)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
