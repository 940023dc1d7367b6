// Frame cost of the software renderer at 1280x720: many vector sprites, and cached labels.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_library.h"
#include "platform/render/text_renderer.h"

namespace r = eng::render;

namespace {

// The sprite is borrowed: it points into the sprite library or into the static list in Scatter, so
// both must outlive the placements.
struct Placed {
    const r::Sprite* sprite;
    r::Transform2D transform;
    r::Color tint;
};

// `count` Sandbox sprites spread over the frame, `scale` times their authored size
// (0.4 makes the player about 35 pixels across, a busy action scene's enemies and shots).
std::vector<Placed> Scatter(r::SpriteLibrary& lib, int count, float scale, bool withGlow) {
    std::vector<const r::Sprite*> kinds;
    for (const char* n : {"Player", "Crate", "Orb", "Gate", "Node", "Spark"})
        kinds.push_back(lib.GetSprite("Sprites/Sandbox", n));
    // Static because the returned placements point into it. The next call without glow clears it,
    // so placements from an earlier such call must be finished with by then.
    static std::vector<r::Sprite> plain;  // the same sprites without their halos
    if (!withGlow) {
        plain.clear();
        for (const r::Sprite* s : kinds) {
            r::Sprite copy = *s;
            for (auto& shape : copy.shapes) shape.glow.reset();
            copy.Invalidate();
            plain.push_back(copy);
        }
        // Addresses are taken only once the list is full, since a push_back that reallocates would
        // leave earlier pointers dangling.
        for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = &plain[i];
    }
    // The fixed seed and the unchanged order of draws give the runs with and without glow the same
    // layout, so their times differ by the halos alone.
    std::mt19937 rng(42);
    // Half the frame at 100 pixels to a unit: 640 / 100 = 6.4 and 360 / 100 = 3.6.
    std::uniform_real_distribution<float> x(-6.4f, 6.4f), y(-3.6f, 3.6f), rot(0, 360), tint(0.6f, 1.0f);
    std::vector<Placed> out;
    for (int i = 0; i < count; ++i) {
        float s = scale * (rng() % 2 ? 1.0f : -1.0f);  // half of them mirrored
        // Kinds take turns, so i = 0 and i = 6 are both Player. The braced lists are evaluated
        // left to right, which keeps the order of the random draws defined.
        out.push_back({kinds[i % kinds.size()],
                       {{x(rng), y(rng)}, rot(rng), {s, scale}},
                       {tint(rng), tint(rng), 1, 1}});
    }
    return out;
}

void DrawSprites(benchmark::State& state, bool withGlow) {
    auto dev = r::RenderDevice::CreateHeadless();
    r::Painter painter(dev->Renderer());
    r::SpriteLibrary lib(PURRO_SOURCE_ASSETS);
    const int count = static_cast<int>(state.range(0));
    // The second argument is a percentage, as benchmark arguments are integers: 40 becomes 0.4.
    const float scale = static_cast<float>(state.range(1)) / 100.0f;
    std::vector<Placed> sprites = Scatter(lib, count, scale, withGlow);
    r::View2D view = r::View2D::Camera({0, 0}, 100);
    for (auto _ : state) {
        // Reset in each round so that the counters read after the loop describe the last frame,
        // not a sum over all of them.
        painter.ResetStats();
        dev->BeginFrame(r::Color::Bytes(6, 10, 32));
        for (const Placed& p : sprites) painter.DrawSprite(*p.sprite, p.transform, p.tint, view);
        SDL_RenderFlush(dev->Renderer());  // rasterise now, inside the timed frame
    }
    state.counters["triangles"] = painter.Stats().triangles;
    state.counters["calls"] = painter.Stats().calls;
    // The library multiplies the count by the iterations and divides by the time: 5,000 sprites at
    // 20 ms a frame give 250,000 a second.
    state.counters["sprites/s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VectorSprites(benchmark::State& state) { DrawSprites(state, true); }
void BM_VectorSpritesNoGlow(benchmark::State& state) { DrawSprites(state, false); }

// The CPU side alone: transforming and submitting cached geometry, all of it off screen.
void BM_VectorSpritesCulled(benchmark::State& state) {
    auto dev = r::RenderDevice::CreateHeadless();
    r::Painter painter(dev->Renderer());
    r::SpriteLibrary lib(PURRO_SOURCE_ASSETS);
    std::vector<Placed> sprites = Scatter(lib, static_cast<int>(state.range(0)), 0.4f, true);
    // The view's centre is more than 90 units from every sprite's centre, as Scatter keeps those
    // within 6.4 of the origin.
    r::View2D view = r::View2D::Camera({100, 100}, 100);
    for (auto _ : state) {
        for (const Placed& p : sprites) painter.DrawSprite(*p.sprite, p.transform, p.tint, view);
        SDL_RenderFlush(dev->Renderer());
    }
}

// A message window's worth of labels that do not change: drawn from cached textures.
void BM_CachedLabels(benchmark::State& state) {
    auto dev = r::RenderDevice::CreateHeadless();
    r::TextRenderer text(dev->Renderer());
    std::vector<r::Label> labels(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < labels.size(); ++i) {
        // The index at the end makes each text different, so no label can stand in for another.
        labels[i].text = "DODネットワークに<color=#ffe14d>侵入成功</color>しました。" + std::to_string(i);
        labels[i].fontSize = 24;
        labels[i].effect = r::TextEffect::Outline;
    }
    for (auto _ : state) {
        dev->BeginFrame(r::Color::Black());
        // Rows wrap after 22: the last starts at 20 + 21 * 30 = 650 and ends at 690, inside the
        // 720 lines.
        for (size_t i = 0; i < labels.size(); ++i)
            text.Draw(labels[i], {20, 20 + 30.0f * float(i % 22), 1200, 40});
        SDL_RenderFlush(dev->Renderer());
    }
    state.counters["renders"] = double(text.CacheStats().renders);
}

}  // namespace

// The arguments are sprite count and size in percent. Halving the size quarters the area covered,
// which separates the cost per pixel from the cost per sprite.
BENCHMARK(BM_VectorSprites)
    ->Args({5000, 40})
    ->Args({5000, 20})
    ->Args({1000, 40})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSpritesNoGlow)->Args({5000, 40})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSpritesCulled)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedLabels)->Arg(20)->Unit(benchmark::kMillisecond);
