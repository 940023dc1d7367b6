#pragma once
// The base of everything drawn in the world (sprites, text meshes, particles, trails, tile
// maps) and the world renderer that draws them all in one pass, sorted by sorting layer, then
// order in layer, then creation, and culled against the camera's view.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/content/field_checks.h"
#include "platform/content/reflect.h"
#include "platform/render/mesh.h"
#include "platform/graphics/render_system.h"
#include "platform/core/system.h"

namespace eng {

class World;
class WorldRenderer;

// ---------------------------------------------------------------- field helpers

// A number drawn anew for each particle between two bounds (both included). Written as a
// number, as [min, max] or as {min: .., max: ..}.
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant is a range of one value
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    bool constant() const { return min == max; }
    // A constant range draws nothing from the random generator.
    float Pick() const;
    bool operator==(const FloatRange&) const = default;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(min);
        PURRO_FIELD(max);
    }
};
void ReadValue(const YAML::Node& n, FloatRange& out, LoadContext& ctx);

// A value that runs linearly from `start` to `end` over a lifetime (t from 0 to 1).
struct LinearCurve {
    float start = 1, end = 1;
    float Evaluate(float t) const { return start + (end - start) * Mathf::Clamp01(t); }
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(start);
        PURRO_FIELD(end);
    }
};

struct LinearGradient {
    Color start = Color::White(), end = Color::White();
    Color Evaluate(float t) const { return Color::Lerp(start, end, Mathf::Clamp01(t)); }
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(start);
        PURRO_FIELD(end);
    }
};

namespace render_detail = checks;  // load-time field checks

// ---------------------------------------------------------------- renderers

class Renderer : public Component {
public:
    ~Renderer() override;

    // The sorting layer by name (settings.yaml, sorting_layers); an unknown name is logged
    // and draws on "Default".
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(const std::string& name);
    // Position of the sorting layer in the settings' list (drawn low to high).
    int sortingLayerIndex() const;
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Drawn in the last frame the world renderer drew (not culled, something to draw).
    bool isVisible() const;

    // World-space box around what the renderer draws; false when there is nothing to draw.
    // A renderer that cannot tell yet gives an unbounded box.
    virtual bool GetWorldBounds(Vector2& min, Vector2& max) const = 0;
    virtual void Draw(RenderContext& ctx) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class V>
    void RendererFields(V& v) {
        render_detail::CheckedField(v, "sortingLayer", sortingLayer_, CheckSortingLayer);
        v("sortingOrder", sortingOrder_);
    }
    static void CheckSortingLayer(const std::string& name, const YAML::Node& n, LoadContext& ctx);
    // Unbounded box for GetWorldBounds.
    static void Unbounded(Vector2& min, Vector2& max);

private:
    friend class WorldRenderer;
    std::string sortingLayer_ = "Default";
    std::string warnedLayer_;
    int sortingOrder_ = 0;
    int layerIndex_ = 0;  // resolved by the world renderer when the layer list changes
    uint64_t layerGen_ = 0;
    WorldRenderer* system_ = nullptr;
    size_t slot_ = SIZE_MAX;
    int64_t drawnFrame_ = -1;
};

// Draws the renderers of its world in the world pass of the render system, and the collider
// outlines in the debug pass (F3 or display.debug_colliders in settings.yaml).
class WorldRenderer final : public System {
public:
    explicit WorldRenderer(World& world);
    ~WorldRenderer() override;
    const char* name() const override { return "renderers"; }
    int order() const override { return 110; }  // after the render system, which it adds passes to

    static WorldRenderer* Of(const World* world);

    void OnEvent(const SDL_Event& e) override;
    void BeginFrame() override;

    struct Stats {
        int drawn = 0;   // renderers drawn in the last pass
        int culled = 0;  // outside the view
        int empty = 0;   // nothing to draw
    };
    const Stats& stats() const { return stats_; }
    // Frames this renderer has drawn; isVisible() compares against it.
    int64_t passCount() const { return passes_; }
    size_t rendererCount() const { return renderers_.size(); }

    bool debugColliders() const { return debugColliders_; }
    void SetDebugColliders(bool on) { debugColliders_ = on; }

    // The world pass itself (the render system calls it through its pass).
    void DrawRenderers(RenderContext& ctx);
    // The debug pass: every collider's outline, coloured by kind (static green, dynamic cyan,
    // asleep grey, kinematic yellow, triggers orange, one-way platforms pink).
    void DrawColliderOutlines(RenderContext& ctx);
    int outlinesDrawn() const { return outlinesDrawn_; }

private:
    friend class Renderer;
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void EnsurePasses();

    struct Item {
        int layer;
        int order;
        uint64_t id;
        Renderer* renderer;
    };
    World& world_;
    std::vector<Renderer*> renderers_;
    std::vector<Item> items_;
    Stats stats_;
    int64_t passes_ = 0;
    std::vector<std::string> layers_;  // the sorting layers the indices were resolved against
    uint64_t layerGen_ = 1;
    int worldPass_ = 0, debugPass_ = 0;
    RenderSystem* passOwner_ = nullptr;
    bool debugColliders_ = false;
    int outlinesDrawn_ = 0;
    render::Mesh debugMesh_;
};

}  // namespace eng
