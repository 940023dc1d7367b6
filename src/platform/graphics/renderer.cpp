/*
 * Keeps the list of enabled renderers of a world and draws them in one sorted, culled pass, with
 * an optional second pass for collider outlines. A Renderer joins the list in OnEnable and leaves
 * it in OnDisable or its destructor; the list holds raw pointers, and each renderer keeps its slot
 * in it. DrawRenderers finds the visible world box, drops what lies outside, sorts the rest and
 * calls Draw. Layer names are resolved to indices lazily, with generation counters telling when a
 * cached index is stale. The reader for number ranges in content files also lives here.
 */
#include "platform/graphics/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/core/random.h"
#include "platform/render/painter.h"
#include "platform/render/tessellate.h"
#include "platform/content/settings.h"
#include "platform/core/world.h"

namespace eng {

PURRO_REGISTER_SYSTEM(WorldRenderer)

// ---------------------------------------------------------------- field helpers

float FloatRange::Pick() const {
    if (min == max) return min;
    return Random::Range(min, max);
}

// Accepts 3 as 3..3, [1, 2] as 1..2, or a map. A node of the wrong shape or with reversed bounds
// is reported and leaves out unchanged.
void ReadValue(const YAML::Node& n, FloatRange& out, LoadContext& ctx) {
    if (n.IsScalar()) {
        float v = 0;
        if (ReadScalar(n, v, ctx)) out = FloatRange(v);
        return;
    }
    if (n.IsSequence()) {
        if (n.size() != 2) {
            ctx.Error(n, "expected a number or [min, max]");
            return;
        }
        float lo = 0, hi = 0;
        if (ReadScalar(n[0], lo, ctx) && ReadScalar(n[1], hi, ctx)) {
            if (hi < lo) {
                ctx.Error(n, "the range's max is below its min");
                return;
            }
            out = FloatRange(lo, hi);
        }
        return;
    }
    if (n.IsMap()) {
        // The map is read into a copy of the current value, so an omitted key keeps its old bound:
        // {max: 5} over 1..2 gives 1..5, while {min: 3} over 1..2 is an error.
        FloatRange r = out;
        LoadVisitor v(n, ctx);
        r.Fields(v);
        v.ReportUnknown();
        if (r.max < r.min) {
            ctx.Error(n, "the range's max is below its min");
            return;
        }
        out = r;
        return;
    }
    ctx.Error(n, "expected a number, [min, max] or {min, max}");
}

// ---------------------------------------------------------------- renderer

Renderer::~Renderer() {
    // The system's list does not own renderers, so one destroyed while still listed must take
    // itself out. After OnDisable system_ is null and nothing is left to do.
    if (system_) system_->Remove(this);
}

void Renderer::CheckSortingLayer(const std::string& name, const YAML::Node& n, LoadContext& ctx) {
    if (Settings::SortingLayerIndex(name) >= 0) return;
    std::string known;
    for (auto& l : Settings::SortingLayers()) known += (known.empty() ? "" : ", ") + l;
    ctx.Error(n, "unknown sorting layer '" + name + "' (one of: " + known + "; add it to settings.yaml)");
}

// With these bounds no culling comparison can succeed, so the renderer is drawn wherever the
// camera looks.
void Renderer::Unbounded(Vector2& min, Vector2& max) {
    const float big = std::numeric_limits<float>::max();
    min = {-big, -big};
    max = {big, big};
}

// An unknown name is replaced by Default here. Setting layerGen_ to 0 forces a new look-up in the
// next pass, because the world renderer's generation starts at 1 and only grows.
void Renderer::SetSortingLayerName(const std::string& name) {
    if (name == sortingLayer_) return;
    if (Settings::SortingLayerIndex(name) < 0) {
        // Code may set the same name every frame: say it once.
        if (name != warnedLayer_)
            Log::Warning("Renderer on '" + gameObject()->name() + "': there is no sorting layer '" + name +
                         "'; drawing on Default");
        warnedLayer_ = name;
        sortingLayer_ = "Default";
    } else {
        sortingLayer_ = name;
    }
    layerGen_ = 0;  // resolve again
}

// The stored layer may vanish from the settings later; then Default's position is used, or 0 if
// that is absent too.
int Renderer::sortingLayerIndex() const {
    int i = Settings::SortingLayerIndex(sortingLayer_);
    return i >= 0 ? i : std::max(0, Settings::SortingLayerIndex("Default"));
}

// Each pass raises the count before stamping the renderers it draws, so a stamp from an earlier
// pass no longer matches. The initial -1 keeps a renderer invisible before its first pass.
bool Renderer::isVisible() const { return system_ && drawnFrame_ == system_->passCount(); }

void Renderer::OnEnable() {
    // Already listed: adding it twice would draw it twice and leave one entry without a matching
    // slot.
    if (system_) return;
    if (auto* sys = WorldRenderer::Of(World::CurrentOrNull())) sys->Add(this);
}

void Renderer::OnDisable() {
    if (system_) system_->Remove(this);
}

// ---------------------------------------------------------------- world renderer

WorldRenderer::WorldRenderer(World& world) : world_(world) {
    debugColliders_ = Settings::String("display.debug_colliders") == "true";
}

WorldRenderer::~WorldRenderer() {
    // Renderers can outlive the system. Clearing their back pointers stops a later OnDisable or
    // destructor from calling into it.
    for (Renderer* r : renderers_) {
        r->system_ = nullptr;
        r->slot_ = SIZE_MAX;
    }
}

WorldRenderer* WorldRenderer::Of(const World* world) {
    return world ? world->GetSystem<WorldRenderer>() : nullptr;
}

void WorldRenderer::Add(Renderer* r) {
    r->system_ = this;
    r->slot_ = renderers_.size();
    renderers_.push_back(r);
    EnsurePasses();
}

// Removes in constant time by moving the last entry into the gap: taking B out of A, B, C, D gives
// A, D, C, and D's slot becomes 1. The list's order does not matter, since drawing sorts its own
// items. The renderer's own slot is reset last, which also covers removing the last entry.
void WorldRenderer::Remove(Renderer* r) {
    size_t i = r->slot_;
    if (i < renderers_.size() && renderers_[i] == r) {
        renderers_[i] = renderers_.back();
        renderers_[i]->slot_ = i;
        renderers_.pop_back();
    }
    r->system_ = nullptr;
    r->slot_ = SIZE_MAX;
}

// Called from both Add and BeginFrame, so the passes are added as soon as a render system exists,
// and only once for the same one.
void WorldRenderer::EnsurePasses() {
    RenderSystem* rs = world_.GetSystem<RenderSystem>();
    if (!rs || rs == passOwner_) return;
    passOwner_ = rs;
    worldPass_ = rs->AddPass(RenderOrder::kWorld, [this](RenderContext& ctx) { DrawRenderers(ctx); });
    debugPass_ = rs->AddPass(RenderOrder::kDebug, [this](RenderContext& ctx) {
        // Reset even when outlines are off, so the count reads 0 rather than keeping an old value.
        outlinesDrawn_ = 0;
        if (debugColliders_) DrawColliderOutlines(ctx);
    });
}

void WorldRenderer::BeginFrame() { EnsurePasses(); }

void WorldRenderer::OnEvent(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    if (e.key.keysym.scancode == SDL_SCANCODE_F3) {
        debugColliders_ = !debugColliders_;
        Log::Info(debugColliders_ ? "Collider outlines shown (F3)" : "Collider outlines hidden (F3)");
    }
}

void WorldRenderer::DrawRenderers(RenderContext& ctx) {
    ++passes_;
    stats_ = {};
    // A changed layer list can move any layer's index, so the generation is raised and each
    // renderer looks its index up again when it is next due to draw.
    if (Settings::SortingLayers() != layers_) {
        layers_ = Settings::SortingLayers();
        ++layerGen_;
    }
    // What the view shows, in world units.
    Vector2 lo, hi;
    {
        const render::Affine2& v = ctx.worldView.toScreen;
        // The view is inverted to turn the picture's corners into world points. Taking the minimum
        // and maximum over all four is needed because y runs down on screen and up in the world,
        // and a turned camera may put any corner at an extreme.
        Affine2 toWorld = Affine2{v.a, v.b, v.c, v.d, v.tx, v.ty}.Inverse();
        const float w = static_cast<float>(render::kReferenceWidth),
                    h = static_cast<float>(render::kReferenceHeight);
        Vector2 c[4] = {toWorld.Apply({0, 0}), toWorld.Apply({w, 0}), toWorld.Apply({0, h}),
                        toWorld.Apply({w, h})};
        lo = hi = c[0];
        for (auto& p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    items_.clear();
    items_.reserve(renderers_.size());
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        Vector2 mn, mx;
        if (!r->GetWorldBounds(mn, mx)) {
            ++stats_.empty;
            continue;
        }
        // The comparisons are strict, so a box that only touches the edge is kept: with a view
        // from -10 to 10 in x, a box from 10 to 12 is drawn and one from 10.5 to 12 is culled.
        if (mx.x < lo.x || mn.x > hi.x || mx.y < lo.y || mn.y > hi.y) {
            ++stats_.culled;
            continue;
        }
        if (r->layerGen_ != layerGen_) {
            r->layerIndex_ = r->sortingLayerIndex();
            r->layerGen_ = layerGen_;
        }
        items_.push_back({r->layerIndex_, r->sortingOrder_, r->instanceId(), r});
    }
    // The id settles ties, so overlapping renderers with equal layer and order keep the same order
    // from frame to frame, although std::sort is not stable.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
    for (const Item& it : items_) {
        Renderer* r = it.renderer;
        // Stamped before Draw, so a renderer that throws still counts as drawn and visible.
        r->drawnFrame_ = passes_;
        ++stats_.drawn;
        try {
            r->Draw(ctx);
        } catch (const std::exception& ex) {
            // One broken renderer must not hide the rest of the world.
            Log::Error(r->Type().name + " on '" + r->gameObject()->name() + "' failed to draw: " + ex.what());
        }
    }
}

void WorldRenderer::DrawColliderOutlines(RenderContext& ctx) {
    PhysicsSystem* physics = PhysicsSystem::Of(&world_);
    if (!physics) return;
    std::vector<PhysicsOutline> outlines;
    physics->Outlines(outlines, 24);
    // All outlines are gathered into one reused mesh and drawn with a single call.
    debugMesh_.Clear();
    render::MeshBuilder b(debugMesh_);
    const render::Affine2& view = ctx.worldView.toScreen;
    for (const PhysicsOutline& o : outlines) {
        render::Color c;
        // The first match wins: a static trigger is orange, not green, and the awake test matters
        // only for dynamic bodies.
        if (o.isTrigger) c = {1, 0.6f, 0.15f, 1};
        else if (o.oneWay) c = {1, 0.4f, 0.9f, 1};
        else if (o.bodyType == RigidbodyType2D::Static) c = {0.3f, 1, 0.45f, 1};
        else if (o.bodyType == RigidbodyType2D::Kinematic) c = {1, 0.95f, 0.3f, 1};
        else c = o.awake ? render::Color{0.3f, 0.85f, 1, 1} : render::Color{0.55f, 0.6f, 0.7f, 1};
        std::vector<render::Vec2> pts;
        pts.reserve(o.points.size());
        for (Vector2 p : o.points) pts.push_back(view.Apply(p));
        if (pts.size() < 2) continue;
        // Lines of two pixels on screen, whatever the zoom; triggers and bodies get a faint fill.
        if (o.closed && pts.size() >= 3 && (o.isTrigger || o.bodyType != RigidbodyType2D::Static))
            render::AddPolygonFill(b, render::WithoutRepeats(pts, true), c.WithAlpha(0.12f).ToSDL());
        render::AddStroke(b, render::WithoutRepeats(pts, o.closed), o.closed, 2.0f,
                          c.WithAlpha(0.9f).ToSDL());
        if (o.isCircle) {
            // A spoke shows the body's turn.
            render::Vec2 centre = view.Apply(o.center);
            // The first outline point exists here, because outlines with fewer than two points
            // were skipped above.
            render::Vec2 spoke[] = {centre, pts.front()};
            render::AddStroke(b, spoke, false, 2.0f, c.WithAlpha(0.9f).ToSDL());
        }
        ++outlinesDrawn_;
    }
    // The points were already taken through the view, so the mesh is drawn with the identity
    // transform; using the view again would apply it twice.
    if (!debugMesh_.Empty()) ctx.painter.DrawMesh(debugMesh_, render::Affine2{});
}

}  // namespace eng
