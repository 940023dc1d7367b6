#pragma once
// Meshes rasterised once into textures and drawn as quads afterwards (sprites, UI frames).
//
// A mesh mixes runs that blend normally with runs that add light (a glow under a body). Drawn
// in order onto any background they give `P + background * Q`: a colour P and a coverage Q
// per pixel, whatever the order of the runs. No one texture blended one way can give that on
// every renderer, so a picture is kept as two layers: one that blends normally (coverage and
// the colour it can carry) and one that adds the light left over. Drawn one after the other
// they give what drawing the mesh gives, to 8-bit rounding.
//
// Pictures are keyed by a content id (NewContentId(); a new one whenever the content changes)
// and their size in output pixels, so a sprite drawn at a new size or with new colours gets a
// new picture and never a stale one. Sizes come from a small set of scales (QuantizedScale): a
// sprite that zooms or scales a little finds a picture it made before, drawn stretched by the
// remainder. The cache is bounded by bytes and by entries; the least recently used pictures go
// first.
#include <SDL2/SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/mesh.h"

namespace eng::render {

// A process-wide id for a piece of drawable content, never handed out twice. Ids come
// `kContentIdSpan` apart: the holder of an id owns the ones up to the next (a sprite names
// each detail level of its geometry so).
constexpr std::uint64_t kContentIdSpan = 4;
std::uint64_t NewContentId();

// A content id that a copy does not share: a copied sprite may be edited apart from its
// original, so it must not find the original's pictures.
class ContentStamp {
public:
    ContentStamp() = default;
    ContentStamp(const ContentStamp&) {}
    ContentStamp& operator=(const ContentStamp&) {
        Renew();
        return *this;
    }
    std::uint64_t Id() const { return id_; }
    void Renew() { id_ = NewContentId(); }

private:
    std::uint64_t id_ = NewContentId();
};

// Picture scales for views that zoom a little every frame: steps of 1/`stepsPerOctave` of an
// octave, so a slow zoom finds the pictures it made before and draws them stretched by the
// remainder.
float QuantizedScale(float texelsPerUnit, int stepsPerOctave = 16);
// Sprite pictures take finer steps than tile-map squares: stretched by at most 1.1 %, the far
// edge of a 90-pixel sprite moves by half a pixel.
constexpr int kSpriteScaleSteps = 32;

struct MeshTextureLimits {
    // 64 MB of texels covers several thousand small sprite pictures and a few large ones.
    std::size_t maxBytes = 64u << 20;
    std::size_t maxEntries = 4096;
    // A picture wider or taller than this is drawn as a mesh instead (camera zoomed far in).
    int maxSide = 2048;
    // A large picture whose mesh covers less than this share of it (thin lines across a
    // wide box) costs more to copy than its mesh does to draw, and is not made.
    float minCoverage = 0.3f;
    int sparseArea = 128 * 128;  // texels above which the share counts
    // A larger picture is kept as squares of this side, each cut to what is drawn in it and
    // none kept where nothing is.
    int tileSide = 128;
};

struct MeshTextureStats {
    std::size_t hits = 0, bakes = 0, evictions = 0;
    std::size_t refused = 0;   // too large, too sparse, or SDL failed
    std::size_t deferred = 0;  // a new size not yet settled (a zoom, a scale tween)
    std::size_t entries = 0, bytes = 0;
};

// One layer of a picture (or of one square of a large one): its texture and where it lies in
// the picture, in texels.
struct TextureLayer {
    SDL_Texture* texture = nullptr;
    SDL_Rect box{0, 0, 0, 0};
    bool add = false;  // added, else blended normally
};

struct BakedMesh {
    // Every layer blended normally first, then the added ones: together what the mesh draws.
    std::vector<TextureLayer> layers;
    int width = 0, height = 0;  // the whole picture, texels, with its margin
    Vec2 origin;                // the mesh-space point at the (unmirrored) picture's top-left corner
    Vec2 texelsPerUnit;         // texels per mesh unit the picture was rasterised at (x, y)
};

class MeshTextureCache {
public:
    explicit MeshTextureCache(SDL_Renderer* renderer, MeshTextureLimits limits = {});
    ~MeshTextureCache();
    MeshTextureCache(const MeshTextureCache&) = delete;
    MeshTextureCache& operator=(const MeshTextureCache&) = delete;

    // The picture of `mesh` (whose content `content` names) at the scale of the set nearest
    // `texelsPerUnit` texels per mesh unit (BakedMesh::texelsPerUnit tells which), made on a
    // miss. The scale is rounded so the mesh covers a whole number of texels. `mirrorX`/`mirrorY`
    // keep a mirrored copy, so that an upright sprite is always a plain copy of texels, whichever
    // way it faces. Null when the mesh is empty, the picture would be too large or too sparse,
    // its size has not settled yet, or SDL fails.
    const BakedMesh* Get(std::uint64_t content, const Mesh& mesh, Vec2 texelsPerUnit, bool mirrorX = false,
                         bool mirrorY = false);

    // One square of a large mesh's picture (a tile map): the mesh drawn at `texelsPerUnit`
    // texels per unit onto a grid of `side`-texel squares whose top-left corner is `gridOrigin`
    // (mesh space, y up), and of that grid the square in `column`, `row`. A square with nothing
    // in it has no layers. Null when SDL fails.
    const BakedMesh* GetPart(std::uint64_t content, const Mesh& mesh, float texelsPerUnit, Vec2 gridOrigin,
                             int side, int column, int row);
    // Counts a square drawn without its picture (not made yet).
    void NoteDeferred() { ++stats_.deferred; }
    // Whether that square is made already.
    bool HasPart(std::uint64_t content, float texelsPerUnit, int side, int column, int row) const;

    // Destroys every texture (the renderer lost its textures, or is going away).
    void Clear();

    // Starts a frame. A sprite already pictured that is asked for at a new size gets its new
    // picture only once that size is asked for again in a later frame (within a few seconds):
    // a scale tween seen once is drawn as a mesh and no picture is made for one frame's use;
    // seen again, it finds its sizes. Without frames counted every new size is pictured at once.
    void NextFrame();

    const MeshTextureStats& Stats() const { return stats_; }
    const MeshTextureLimits& Limits() const { return limits_; }

private:
    struct Key {
        std::uint64_t content;
        int w, h, mirror;
        std::uint32_t part = 0;  // squares of a large mesh: the scale's bits (w, h: column, row)
        int side = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = k.content * 0x9E3779B97F4A7C15ull;
            h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.w)) << 32) ^
                 static_cast<std::uint32_t>(k.h) ^ (static_cast<std::uint64_t>(k.mirror) << 60) ^
                 (static_cast<std::uint64_t>(k.part) * 0xC2B2AE3D27D4EB4Full) ^
                 static_cast<std::uint64_t>(k.side);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    struct Entry {
        Key key;
        BakedMesh baked;
        std::size_t bytes = 0;
    };

    // Rasterises `mesh` at `scale` texels per unit into a `width` x `height` picture whose
    // top-left corner is `origin` (mesh space), in squares of `tile` texels (0: one piece).
    bool Bake(const Mesh& mesh, Vec2 scale, Vec2 origin, int width, int height, int mirror, int tile,
              BakedMesh& out, std::size_t& bytes);
    // One piece of that picture: the texels of `area`, added to `out`'s layers.
    bool BakeArea(const Mesh& mesh, const SDL_Rect& area, int mirror, BakedMesh& out, std::size_t& bytes,
                  std::vector<TextureLayer>& adds);
    static Key PartKey(std::uint64_t content, float texelsPerUnit, int side, int column, int row);
    void Destroy(Entry& e);
    void EvictOver();
    // Puts a new bake in front as the most recent, evicting what goes over the budget.
    const BakedMesh* Keep(Entry e);

    SDL_Renderer* renderer_;
    MeshTextureLimits limits_;
    std::int64_t frame_ = 0;
    // The share of its box a mesh's triangles cover, worked out once per content.
    float Coverage(std::uint64_t content, const Mesh& mesh);

    std::unordered_set<std::uint64_t> contents_;            // pictured before
    std::unordered_map<std::uint64_t, float> coverage_;     // of large contents
    std::unordered_map<Key, std::int64_t, KeyHash> asked_;  // new sizes waiting: the frame asked
    std::list<Entry> order_;                                // front: most recently used
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    MeshTextureStats stats_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<Uint32> normal_, add_;  // a piece's two layers while it is made
};

}  // namespace eng::render
