// Sprites through the render system against the floor of this renderer: the same number of
// textured quads, of the sizes the sprites' pictures have, drawn with SDL directly at the same
// places, turns, flips and tints. Both sides draw one 1280x720 frame per round on the headless
// software renderer; `sprite draw ratio` is the median of the rounds' ratios of thread CPU time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "sprite_field.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/render_system.h"
#include "platform/render/painter.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite.h"

namespace {

namespace r = eng::render;
using Scene = bench_support::SpriteField;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The raw side: per sprite, a texture as large as its picture, holding the sprite drawn onto
// transparency, and the quad's corners on screen.
struct RawQuads {
    std::map<const r::Sprite*, SDL_Texture*> textures;
    struct Quad {
        SDL_Texture* texture;
        SDL_Vertex v[4];
    };
    std::vector<Quad> quads;
    ~RawQuads() {
        for (auto& [s, t] : textures) SDL_DestroyTexture(t);
    }
};

SDL_Texture* RawTexture(SDL_Renderer* renderer, const r::Mesh& mesh, int w, int h, eng::Vector2 origin,
                        eng::Vector2 scale) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Vertex> v(mesh.positions.size());
    for (size_t i = 0; i < v.size(); ++i) {
        eng::Vector2 p = mesh.positions[i];
        v[i] = {{(p.x - origin.x) * scale.x, (origin.y - p.y) * scale.y}, mesh.colors[i], {0, 0}};
    }
    SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(soft, nullptr, v.data(), static_cast<int>(v.size()), mesh.indices.data(),
                       static_cast<int>(mesh.indices.size()));
    SDL_RenderFlush(soft);
    SDL_DestroyRenderer(soft);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void BuildRaw(Scene& s, RawQuads& raw) {
    SDL_Renderer* renderer = s.render->device()->Renderer();
    const eng::Affine2 view = s.camera->ViewMatrix();
    for (eng::SpriteRenderer* sr : s.sprites) {
        const r::Sprite* sp = sr->resolvedSprite();
        eng::Affine2 m = view * sr->SpriteToWorld();
        float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const r::Mesh& mesh = sp->Geometry(r::DetailForScale(std::sqrt(std::fabs(m.Determinant()))));
        // The picture's size: the mesh's box at this scale, whole texels, a texel round it.
        float ex = mesh.bounds.max.x - mesh.bounds.min.x, ey = mesh.bounds.max.y - mesh.bounds.min.y;
        int w = static_cast<int>(std::lround(ex * sx)) + 2, h = static_cast<int>(std::lround(ey * sy)) + 2;
        eng::Vector2 scale{(w - 2) / ex, (h - 2) / ey};
        eng::Vector2 origin{mesh.bounds.min.x - 1 / scale.x, mesh.bounds.max.y + 1 / scale.y};
        SDL_Texture*& tex = raw.textures[sp];
        if (!tex) tex = RawTexture(renderer, mesh, w, h, origin, scale);
        eng::Affine2 t = m * eng::Affine2{1 / scale.x, 0, 0, -1 / scale.y, origin.x, origin.y};
        SDL_Color c = sr->color().ToSDL();
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        eng::Vector2 p[4] = {t.Apply({0, fh}), t.Apply({fw, fh}), t.Apply({fw, 0}), t.Apply({0, 0})};
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        RawQuads::Quad q{tex, {}};
        for (int i = 0; i < 4; ++i) q.v[i] = {{p[i].x, p[i].y}, c, uv[i]};
        raw.quads.push_back(q);
    }
}

double OursFrame(Scene& s) {
    double t0 = ThreadSeconds();
    s.render->DrawFrame();
    SDL_RenderFlush(s.render->device()->Renderer());  // rasterise inside the timed frame
    return ThreadSeconds() - t0;
}

double RawFrame(Scene& s, const RawQuads& raw) {
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Renderer* renderer = s.render->device()->Renderer();
    double t0 = ThreadSeconds();
    s.render->device()->BeginFrame(s.camera->backgroundColor());
    for (const RawQuads::Quad& q : raw.quads) SDL_RenderGeometry(renderer, q.texture, q.v, 4, kIndices, 6);
    SDL_RenderFlush(renderer);
    return ThreadSeconds() - t0;
}

void BM_SpriteDrawRatio(benchmark::State& state) {
    for (auto _ : state) {
        auto s = bench_support::BuildSpriteField(5000);
        s.render->DrawFrame();  // the device, sprite geometry and pictures made
        RawQuads raw;
        BuildRaw(s, raw);
        RawFrame(s, raw);
        const int rounds = 30;
        std::vector<double> ratios;
        double tOurs = 0, tRaw = 0;
        for (int i = 0; i < rounds; ++i) {
            double a = 0, b = 0;
            if (i % 2 == 0) {
                a = OursFrame(s);
                b = RawFrame(s, raw);
            } else {
                b = RawFrame(s, raw);
                a = OursFrame(s);
            }
            tOurs += a;
            tRaw += b;
            ratios.push_back(a / b);
        }
        std::sort(ratios.begin(), ratios.end());
        double median = (ratios[rounds / 2 - 1] + ratios[rounds / 2]) / 2;
        const r::DrawStats& st = s.render->painter()->Stats();
        std::printf("sprite draw ratio: %.3f\n", median);
        std::printf(
            "  render system %.2f ms/frame, raw SDL quads %.2f ms/frame, %d frames each; "
            "%zu sprites, %zu pictures cached\n",
            1e3 * tOurs / rounds, 1e3 * tRaw / rounds, rounds, s.sprites.size(),
            s.render->painter()->PictureCache().Stats().entries);
        state.counters["ratio"] = median;
        state.counters["ours_ms"] = 1e3 * tOurs / rounds;
        state.counters["raw_ms"] = 1e3 * tRaw / rounds;
        state.counters["calls"] = st.calls;
        s.world.reset();
        eng::Settings::ResetToDefaults();
    }
}
BENCHMARK(BM_SpriteDrawRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
