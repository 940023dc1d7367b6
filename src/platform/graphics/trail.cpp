/*
 * Records where an object has been and draws the path as a ribbon that fades with age. Step()
 * drops expired points, stores a new one after enough movement and keeps a moving head at the
 * object; Draw() turns them into a strip of triangles in screen pixels. TrailSystem calls Step()
 * on the enabled trails from one list, and a trail enabled without that system steps itself in
 * LateUpdate(). Stored points run from oldest to newest, which expiry and drawing rely on.
 */
#include "platform/graphics/trail.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/painter.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace eng {

PURRO_REGISTER_COMPONENT(TrailRenderer)
PURRO_REGISTER_SYSTEM(TrailSystem)

TrailSystem* TrailSystem::Of(const World* world) { return world ? world->GetSystem<TrailSystem>() : nullptr; }

void TrailSystem::LateUpdate() {
    std::erase_if(trails_, [](const Ref<TrailRenderer>& r) { return !r; });
    for (size_t i = 0; i < trails_.size(); ++i)
        if (TrailRenderer* t = trails_[i].get(); t && t->isActiveAndEnabled()) t->Step();
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    if (auto* sys = TrailSystem::Of(World::CurrentOrNull())) {
        auto& list = sys->trails_;
        // A trail already listed is not added again, since a second entry would step it twice per
        // frame.
        if (std::find(list.begin(), list.end(), this) == list.end()) {
            // Inserting before the first larger id keeps the list sorted whatever the order of
            // enabling: with 3, 7 and 9 listed, 5 goes before 7.
            auto at = std::find_if(list.begin(), list.end(), [this](const Ref<TrailRenderer>& r) {
                return r && r->instanceId() > instanceId();
            });
            list.insert(at, Ref<TrailRenderer>(this));
        }
        stepped_ = true;
    } else {
        stepped_ = false;
    }
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (auto* sys = TrailSystem::Of(World::CurrentOrNull()))
        std::erase_if(sys->trails_, [this](const Ref<TrailRenderer>& r) { return !r || r.get() == this; });
    stepped_ = false;
}

// Without the trail system (bare test worlds) the trail takes its point in its own late hook.
void TrailRenderer::LateUpdate() {
    // stepped_ is set while the system drives this trail, so the two paths don't both step it.
    if (!stepped_) Step();
}

void TrailRenderer::SetEmitting(bool e) {
    emitting_ = e;
    // Stored points stay and fade out in Step(); only the link to the object is cut.
    if (!e) hasHead_ = false;
}

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

Vector2 TrailRenderer::GetPosition(int i) const {
    // Any index outside the stored points yields the head, so the loops over positionCount() need
    // no special case for it.
    if (i >= 0 && i < static_cast<int>(points_.size())) return points_[i].position;
    return head_.position;
}

float TrailRenderer::length() const {
    float len = 0;
    int n = positionCount();
    for (int i = 1; i < n; ++i) len += Vector2::Distance(GetPosition(i - 1), GetPosition(i));
    return len;
}

void TrailRenderer::Step() {
    // Births never decrease along the list, so the scan can stop at the first point still young
    // enough.
    const float now = Time::time();
    // Points older than the trail's time have faded out.
    size_t gone = 0;
    while (gone < points_.size() && now - points_[gone].born >= time_ - 1e-5f) ++gone;
    if (gone) points_.erase(points_.begin(), points_.begin() + static_cast<long>(gone));
    if (!emitting_) {
        hasHead_ = false;
        return;
    }
    Vector2 pos = transform()->position().xy();
    // The first point is stored at once. With a minimum distance of 0.1 and steps of 0.04, the
    // next one comes at 0.12, and the head covers the gap until then. The tiny floor stops a
    // resting object from adding points when the minimum is 0.
    if (points_.empty() ||
        Vector2::Distance(points_.back().position, pos) >= std::max(minVertexDistance_, 1e-6f))
        points_.push_back({pos, now});
    head_ = {pos, now};
    // The object itself ends the ribbon, unless it stands on the point just left.
    hasHead_ = !(points_.back().position == pos);
}

bool TrailRenderer::GetWorldBounds(Vector2& min, Vector2& max) const {
    int n = positionCount();
    if (n < 2) return false;
    min = max = GetPosition(0);
    for (int i = 1; i < n; ++i) {
        Vector2 p = GetPosition(i);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    // Points mark the middle of the ribbon, so the box grows by half of its wider end.
    float r = 0.5f * std::max(width_.start, width_.end);
    min -= Vector2{r, r};
    max += Vector2{r, r};
    return true;
}

void TrailRenderer::Draw(RenderContext& ctx) {
    int n = positionCount();
    if (n < 2) return;
    const render::Affine2& view = ctx.worldView.toScreen;
    const float ppu = std::sqrt(std::fabs(view.Determinant()));
    const float now = Time::time();
    // The buffers are members, so their memory is reused from frame to frame.
    std::vector<render::Vec2>& at = screen_;
    std::vector<float>& age = ages_;
    at.clear();
    age.clear();
    for (int i = 0; i < n; ++i) {
        render::Vec2 p = view.Apply(GetPosition(i));
        float born = i < static_cast<int>(points_.size()) ? points_[i].born : head_.born;
        // Points closer than a pixel make no visible segment, only ragged normals.
        if (!at.empty() && render::Length(p - at.back()) < 0.5f) {
            // The newer point replaces the older one, so the ribbon still ends exactly at the
            // object.
            at.back() = p;
            age.back() = now - born;
            continue;
        }
        at.push_back(p);
        age.push_back(now - born);
    }
    if (at.size() < 2) return;
    mesh_.Clear();
    render::MeshBuilder b(mesh_);
    b.SetBlend(additive_ ? render::Blend::Add : render::Blend::Normal);
    int prevL = -1, prevR = -1;
    for (size_t i = 0; i < at.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // bends; the two ends use their single neighbour.
        render::Vec2 a = at[i > 0 ? i - 1 : i], c = at[i + 1 < at.size() ? i + 1 : i];
        render::Vec2 normal = render::Perp(render::Normalized(c - a));
        // 0 at the head (the newest point), 1 at the tail.
        float t = Mathf::Clamp01(age[i] / time_);
        // A width of 0.2 at 100 pixels per unit gives 10 pixels to each side.
        float half = 0.5f * width_.Evaluate(t) * ppu;
        Color col = color_.Evaluate(t);
        SDL_Color sc = col.ToSDL();
        int l = b.Vertex(at[i] + normal * half, sc), r = b.Vertex(at[i] - normal * half, sc);
        // The first pair has nothing to join to; each later pair closes a quad with the one
        // before.
        if (prevL >= 0) {
            b.Triangle(prevL, prevR, r);
            b.Triangle(prevL, r, l);
        }
        prevL = l;
        prevR = r;
    }
    // The vertices are already in screen pixels, hence the identity matrix.
    ctx.painter.DrawMesh(mesh_, render::Affine2{});
}

}  // namespace eng
