#include "platform/render/mesh_texture_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace eng::render {

std::uint64_t NewContentId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed) * kContentIdSpan;
}

namespace {

// Texels of the whole mesh along one axis at `scale` texels per unit, and the scale rounded
// to make that a whole number. A mesh with no extent along the axis keeps its scale.
int ContentTexels(float extent, float& scale) {
    if (extent <= 1e-4f) return 0;
    int n = std::max(1, static_cast<int>(std::lround(extent * scale)));
    scale = static_cast<float>(n) / extent;
    return n;
}

constexpr int kMargin = 1;  // texels of nothing round the picture, so no edge is cut

struct Box {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;  // inclusive
    void Grow(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Empty() const { return x1 < x0; }
    SDL_Rect Rect() const { return {x0, y0, x1 - x0 + 1, y1 - y0 + 1}; }
};

}  // namespace

float QuantizedScale(float texelsPerUnit, int stepsPerOctave) {
    if (!(texelsPerUnit > 0) || !std::isfinite(texelsPerUnit) || stepsPerOctave <= 0) return texelsPerUnit;
    const float steps = static_cast<float>(stepsPerOctave);
    return std::exp2(std::round(std::log2(texelsPerUnit) * steps) / steps);
}

MeshTextureCache::MeshTextureCache(SDL_Renderer* renderer, MeshTextureLimits limits)
    : renderer_(renderer), limits_(limits) {}

MeshTextureCache::~MeshTextureCache() { Clear(); }

const BakedMesh* MeshTextureCache::Get(std::uint64_t content, const Mesh& mesh, Vec2 texelsPerUnit,
                                       bool mirrorX, bool mirrorY) {
    if (mesh.Empty() || !renderer_) return nullptr;
    Vec2 scale{std::fabs(texelsPerUnit.x), std::fabs(texelsPerUnit.y)};
    if (!(scale.x > 0) || !(scale.y > 0) || !std::isfinite(scale.x) || !std::isfinite(scale.y))
        return nullptr;
    scale = {QuantizedScale(scale.x, kSpriteScaleSteps), QuantizedScale(scale.y, kSpriteScaleSteps)};
    const Rect2& b = mesh.bounds;
    int cw = ContentTexels(b.max.x - b.min.x, scale.x), ch = ContentTexels(b.max.y - b.min.y, scale.y);
    // An axis without extent is keyed by its scale, kept apart from texel counts by the sign.
    Key key{content, cw > 0 ? cw : -static_cast<int>(std::lround(scale.x * 16)),
            ch > 0 ? ch : -static_cast<int>(std::lround(scale.y * 16)),
            (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0)};
    if (auto it = index_.find(key); it != index_.end()) {
        order_.splice(order_.begin(), order_, it->second);
        ++stats_.hits;
        return &it->second->baked;
    }
    int w = cw + 2 * kMargin, h = ch + 2 * kMargin;
    const std::size_t area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (w > limits_.maxSide || h > limits_.maxSide || area * 4 > limits_.maxBytes) {
        ++stats_.refused;
        return nullptr;
    }
    if (area > static_cast<std::size_t>(limits_.sparseArea) &&
        Coverage(content, mesh) < limits_.minCoverage) {
        ++stats_.refused;
        return nullptr;
    }
    const bool known = contents_.count(content) != 0;
    if (known && frame_ > 0) {
        // Pictured before at another size: wait until this size is asked for in a later frame.
        auto [at, fresh] = asked_.try_emplace(key, frame_);
        if (fresh || at->second >= frame_) {
            ++stats_.deferred;
            return nullptr;
        }
        asked_.erase(at);
    }
    contents_.insert(content);
    Entry e{key, {}, 0};
    const Vec2 origin{b.min.x - kMargin / scale.x, b.max.y + kMargin / scale.y};
    const int tile = w > limits_.tileSide || h > limits_.tileSide ? limits_.tileSide : 0;
    if (!Bake(mesh, scale, origin, w, h, key.mirror, tile, e.baked, e.bytes)) {
        ++stats_.refused;
        return nullptr;
    }
    return Keep(std::move(e));
}

const BakedMesh* MeshTextureCache::Keep(Entry e) {
    ++stats_.bakes;
    stats_.bytes += e.bytes;
    order_.push_front(std::move(e));
    index_[order_.front().key] = order_.begin();
    EvictOver();
    stats_.entries = order_.size();
    return &order_.front().baked;
}

MeshTextureCache::Key MeshTextureCache::PartKey(std::uint64_t content, float texelsPerUnit, int side,
                                                int column, int row) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &texelsPerUnit, sizeof bits);
    return Key{content, column, row, 0, bits, side};
}

bool MeshTextureCache::HasPart(std::uint64_t content, float texelsPerUnit, int side, int column,
                               int row) const {
    return index_.count(PartKey(content, texelsPerUnit, side, column, row)) != 0;
}

const BakedMesh* MeshTextureCache::GetPart(std::uint64_t content, const Mesh& mesh, float texelsPerUnit,
                                           Vec2 gridOrigin, int side, int column, int row) {
    if (mesh.Empty() || !renderer_ || !(texelsPerUnit > 0) || side <= 0) return nullptr;
    const Key key = PartKey(content, texelsPerUnit, side, column, row);
    if (auto it = index_.find(key); it != index_.end()) {
        order_.splice(order_.begin(), order_, it->second);
        ++stats_.hits;
        return &it->second->baked;
    }
    const float unitsPerSide = static_cast<float>(side) / texelsPerUnit;
    const Vec2 origin{gridOrigin.x + static_cast<float>(column) * unitsPerSide,
                      gridOrigin.y - static_cast<float>(row) * unitsPerSide};
    Entry e{key, {}, 0};
    if (!Bake(mesh, {texelsPerUnit, texelsPerUnit}, origin, side, side, 0, 0, e.baked, e.bytes)) {
        ++stats_.refused;
        return nullptr;
    }
    return Keep(std::move(e));
}

float MeshTextureCache::Coverage(std::uint64_t content, const Mesh& mesh) {
    if (auto it = coverage_.find(content); it != coverage_.end()) return it->second;
    double sum = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec2 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             c = mesh.positions[mesh.indices[i + 2]];
        sum += std::fabs(Cross(b - a, c - a)) * 0.5;
    }
    const Rect2& r = mesh.bounds;
    double box = static_cast<double>(r.max.x - r.min.x) * static_cast<double>(r.max.y - r.min.y);
    // Overlapping triangles (a glow under its body) count twice: an estimate, on the generous side.
    float share = box > 0 ? static_cast<float>(std::min(1.0, sum / box)) : 1.0f;
    coverage_[content] = share;
    return share;
}

void MeshTextureCache::NextFrame() {
    ++frame_;
    // Sizes asked for once and not again for a few seconds (a zoom passing through) are
    // forgotten; swept once a second, and all at once should they pile up.
    constexpr std::int64_t kAskMemory = 600;
    if (frame_ % 60 == 0)
        std::erase_if(asked_, [this](const auto& kv) { return kv.second < frame_ - kAskMemory; });
    if (asked_.size() > 4 * limits_.maxEntries) asked_.clear();
    // Contents of sprites long gone: their pictures were evicted; keep the record bounded.
    if (coverage_.size() > 4 * limits_.maxEntries) coverage_.clear();
    if (contents_.size() > 4 * limits_.maxEntries + 1024) {
        contents_.clear();
        for (const Entry& e : order_) contents_.insert(e.key.content);
    }
}

bool MeshTextureCache::Bake(const Mesh& mesh, Vec2 scale, Vec2 origin, int w, int h, int mirror, int tile,
                            BakedMesh& out, std::size_t& bytes) {
    out.width = w;
    out.height = h;
    out.texelsPerUnit = scale;
    out.origin = origin;
    out.layers.clear();
    bytes = 0;
    std::vector<TextureLayer> adds;
    const int step = tile > 0 ? tile : std::max(w, h);
    bool ok = true;
    for (int y = 0; ok && y < h; y += step)
        for (int x = 0; ok && x < w; x += step)
            ok = BakeArea(mesh, {x, y, std::min(step, w - x), std::min(step, h - y)}, mirror, out, bytes,
                          adds);
    if (!ok) {
        Log::Error(std::string("render: cannot make a sprite picture: ") + SDL_GetError());
        for (const TextureLayer& l : out.layers) SDL_DestroyTexture(l.texture);
        for (const TextureLayer& l : adds) SDL_DestroyTexture(l.texture);
        out.layers.clear();
        bytes = 0;
        return false;
    }
    // What covers first, then the light added over it.
    out.layers.insert(out.layers.end(), adds.begin(), adds.end());
    return true;
}

bool MeshTextureCache::BakeArea(const Mesh& mesh, const SDL_Rect& area, int mirror, BakedMesh& out,
                                std::size_t& bytes, std::vector<TextureLayer>& adds) {
    const int w = area.w, h = area.h;
    // Rasterised by SDL's own software renderer onto transparent black: the colour channels
    // then hold P and alpha 1 - Q (adding leaves alpha alone, blending covers).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, 0);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    if (!soft) {
        SDL_FreeSurface(surface);
        return false;
    }
    const std::size_t n = mesh.positions.size();
    scratch_.resize(n);
    const Vec2 scale = out.texelsPerUnit;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p = mesh.positions[i];
        float x = (p.x - out.origin.x) * scale.x, y = (out.origin.y - p.y) * scale.y;
        // A mirrored picture is the mirrored mesh rasterised, not mirrored texels: SDL samples
        // at pixel corners, so mirrored texels would sit a texel off.
        if (mirror & 1) x = static_cast<float>(out.width) - x;
        if (mirror & 2) y = static_cast<float>(out.height) - y;
        scratch_[i] = {
            {x - static_cast<float>(area.x), y - static_cast<float>(area.y)}, mesh.colors[i], {0, 0}};
    }
    for (const MeshRun& run : mesh.runs) {
        SDL_SetRenderDrawBlendMode(soft, run.blend == Blend::Add ? SDL_BLENDMODE_ADD
                                         : run.opaque            ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(soft, nullptr, scratch_.data(), static_cast<int>(n),
                           mesh.indices.data() + run.firstIndex, run.indexCount);
    }
    SDL_RenderFlush(soft);
    SDL_DestroyRenderer(soft);

    // Split into the normal layer (coverage, and as much of P as it can carry) and the rest,
    // which is added; each cut to the box of its texels.
    normal_.assign(static_cast<std::size_t>(w) * h, 0);
    add_.assign(static_cast<std::size_t>(w) * h, 0);
    Box nb, ab;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 v = row[x];
            if (v == 0) continue;
            int a = static_cast<int>(v >> 24);
            int p[3] = {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                        static_cast<int>(v & 255)};
            int c[3] = {0, 0, 0}, extra[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                int carried = std::min(p[k], a);
                c[k] = a > 0 ? (carried * 255 + a / 2) / a : 0;
                // What rounding the straight colour loses goes to the added layer too.
                int shown = (c[k] * a + 127) / 255;
                extra[k] = std::max(0, p[k] - shown);
            }
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (a > 0) {
                normal_[i] = (static_cast<Uint32>(a) << 24) | (static_cast<Uint32>(c[0]) << 16) |
                             (static_cast<Uint32>(c[1]) << 8) | static_cast<Uint32>(c[2]);
                nb.Grow(x, y);
            }
            if (extra[0] | extra[1] | extra[2]) {
                add_[i] = 0xFF000000u | (static_cast<Uint32>(extra[0]) << 16) |
                          (static_cast<Uint32>(extra[1]) << 8) | static_cast<Uint32>(extra[2]);
                ab.Grow(x, y);
            }
        }
    }
    SDL_FreeSurface(surface);

    auto upload = [&](const std::vector<Uint32>& pixels, const Box& box, bool add,
                      std::vector<TextureLayer>& into) {
        if (box.Empty()) return true;
        TextureLayer layer;
        layer.add = add;
        const SDL_Rect r = box.Rect();
        layer.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
        if (!layer.texture) return false;
        const Uint32* first = pixels.data() + static_cast<std::size_t>(r.y) * w + r.x;
        if (SDL_UpdateTexture(layer.texture, nullptr, first, w * 4) != 0) {
            SDL_DestroyTexture(layer.texture);
            return false;
        }
        SDL_SetTextureBlendMode(layer.texture, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // Stretched by a hundredth or two at most: sampled texel for texel, so that the squares
        // of a picture meet without a seam of blended edge texels.
        SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
        layer.box = {area.x + r.x, area.y + r.y, r.w, r.h};
        bytes += static_cast<std::size_t>(r.w) * r.h * 4;
        into.push_back(layer);
        return true;
    };
    return upload(normal_, nb, false, out.layers) && upload(add_, ab, true, adds);
}

void MeshTextureCache::Destroy(Entry& e) {
    for (const TextureLayer& l : e.baked.layers) SDL_DestroyTexture(l.texture);
    e.baked.layers.clear();
    stats_.bytes -= e.bytes;
}

void MeshTextureCache::EvictOver() {
    // Never the newest: it is about to be drawn.
    while (order_.size() > 1 && (order_.size() > limits_.maxEntries || stats_.bytes > limits_.maxBytes)) {
        Entry& last = order_.back();
        Destroy(last);
        index_.erase(last.key);
        order_.pop_back();
        ++stats_.evictions;
    }
}

void MeshTextureCache::Clear() {
    for (Entry& e : order_) Destroy(e);
    order_.clear();
    index_.clear();
    asked_.clear();
    contents_.clear();
    coverage_.clear();
    stats_.entries = 0;
    stats_.bytes = 0;
}

}  // namespace eng::render
