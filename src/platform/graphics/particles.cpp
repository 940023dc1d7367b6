/*
 * Runs a particle emitter over time and draws the particles that are alive. Each frame Update
 * hands the frame time to Simulate, which first ages and moves the existing particles, then lets
 * RunEmission add new ones through EmitOne, and last rebuilds the box that GetWorldBounds reports.
 * New particles come after the move, so each gets its share of the step as a pre-age. Positions
 * are world coordinates in World space and emitter coordinates in Local space, where Draw and
 * GetWorldBounds apply the transform.
 */
#include "platform/graphics/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_library.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(ParticleSystem)

namespace {
// Tolerance in seconds for times summed from float steps. It is also the shortest lifetime, so age
// / lifetime in Draw never divides by zero.
constexpr float kEps = 1e-5f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

render::Affine2 R(const Affine2& m) { return m; }
}  // namespace

// ---------------------------------------------------------------- control

void ParticleSystem::Play() {
    // Does nothing while emission is running. After Stop with particles still alive, emitting_ is
    // false, so a new cycle starts and the old particles fly on beside it.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
    cycleFresh_ = true;
    // Picked once per Play: a looping system does not wait again between cycles.
    delayLeft_ = startDelay_.Pick();
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
    // With particles left, playing_ stays true and Simulate clears it when the last one dies.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// Leaves playing_ alone; Simulate still moves these particles because it only returns early when
// the list is empty too.
void ParticleSystem::Emit(int count) {
    Affine2 emitter = EmitterMatrix();
    for (int i = 0; i < count; ++i) EmitOne(emitter, 0);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake_ && !playing_) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// ---------------------------------------------------------------- simulation

Affine2 ParticleSystem::EmitterMatrix() const {
    return space_ == ParticleSpace::World ? transform()->WorldMatrix() : Affine2{};
}

void ParticleSystem::EmitOne(const Affine2& emitter, float preAge) {
    // A full system drops the new particle before any random draw. The draws below run in a fixed
    // order, so moving one changes what a given seed produces.
    if (static_cast<int>(particles_.size()) >= maxParticles_) return;
    Particle p;
    p.lifetime = std::max(startLifetime_.Pick(), kEps);
    float speed = startSpeed_.Pick();
    p.size = startSize_.Pick();
    p.rotation = startRotation_.Pick();
    p.rotationSpeed = rotationSpeed_.Pick();
    p.color = startColor_;
    Vector2 dir, at;
    if (shape_ == ParticleShape::Cone) {
        // About the emitter's up, from anywhere across its base.
        float a = Random::Range(-angle_, angle_) * kDeg2Rad;
        // An angle of 0 gives (0, 1), straight up; 30 degrees gives about (-0.5, 0.87), leaning
        // left.
        dir = {-std::sin(a), std::cos(a)};
        at = {radius_ > 0 ? Random::Range(-radius_, radius_) : 0.f, 0};
    } else {
        // Outwards from anywhere inside the disc, within the arc counter-clockwise from right.
        float a = Random::Range(0.f, std::min(arc_, 360.f)) * kDeg2Rad;
        dir = {std::cos(a), std::sin(a)};
        // The square root spreads the particles evenly over the area: a draw of 0.25 lands at half
        // the radius, which encloses a quarter of the disc. Using dir for the place as well makes
        // each particle fly straight away from the centre.
        at = radius_ > 0 ? dir * (radius_ * std::sqrt(Random::value())) : Vector2{};
    }
    if (space_ == ParticleSpace::World) {
        p.position = emitter.Apply(at);
        // Normalising takes the emitter's scale out of the direction, so startSpeed stays in world
        // units per second.
        dir = emitter.ApplyVector(dir).normalized();
    } else {
        p.position = at;
    }
    p.velocity = dir * speed;
    particles_.push_back(p);
    // Emitted part-way through the step: it has already flown for the rest of it.
    if (preAge > 0) {
        Particle& q = particles_.back();
        q.age = preAge;
        q.position += q.velocity * preAge;
        q.rotation += q.rotationSpeed * preAge;
        // A particle whose life ends within this same step is taken out again: with a lifetime of
        // 0.01 and a pre-age of 0.016 it is never seen.
        if (q.age >= q.lifetime - kEps) particles_.pop_back();
    }
}

void ParticleSystem::FireBursts(float from, float to, bool inclusive, const Affine2& emitter, float later) {
    // Bursts in (from, to] of cycle time ([from, to] at a cycle's start); the step goes on
    // `later` seconds after `to`, and the particles fly from their burst on.
    for (const ParticleBurst& b : bursts_) {
        for (int k = 0; k < b.cycles; ++k) {
            float at = b.time + b.interval * static_cast<float>(k);
            // The open start keeps a burst on the border of two steps from firing twice: at 0.1 it
            // belongs to the step 0 to 0.1, not to 0.1 to 0.2. Both ends shift by the same
            // tolerance, so neighbouring steps leave no gap. Only a fresh cycle includes its
            // start, or a burst at 0 would be missed.
            bool after = inclusive ? at >= from - kEps : at > from + kEps;
            if (!after || at > to + kEps) continue;
            float preAge = std::max(0.f, to - at) + later;
            for (int i = 0; i < b.count; ++i) EmitOne(emitter, preAge);
        }
    }
}

void ParticleSystem::RunEmission(float dt) {
    float left = dt;
    if (delayLeft_ > 0) {
        float d = std::min(delayLeft_, left);
        delayLeft_ -= d;
        left -= d;
        // The delay used up the whole step. Otherwise emission begins with what is left: a delay
        // of 0.05 in a step of 0.2 leaves 0.15.
        if (delayLeft_ > 0) return;
    }
    Affine2 emitter = EmitterMatrix();
    // A step may run past the end of a cycle into the next one.
    while (left > 0 && emitting_) {
        // Cuts the step at the cycle's end: with duration 0.5, time 0.45 and a step of 0.1, this
        // pass covers 0.05 and a looping system spends the other 0.05 in the next cycle.
        float seg = std::min(left, duration_ - time_);
        float a = time_, b = time_ + seg;
        float restOfStep = left;  // from `a` to the end of the step
        if (rateOverTime_ > 0 && seg > 0) {
            // Example: rate 10, carry 0.3 and a segment of 0.25 owe 2.8, so two particles come
            // out, 0.07 and 0.17 after the segment's start, and 0.8 is carried on. The small slack
            // counts a sum just under a whole number as whole, which can leave a tiny negative
            // rest, hence the max below.
            double owed = rateCarry_ + static_cast<double>(rateOverTime_) * seg;
            int n = static_cast<int>(std::floor(owed + 1e-6));
            for (int i = 1; i <= n; ++i) {
                float since = static_cast<float>((i - rateCarry_) / rateOverTime_);  // after `a`
                EmitOne(emitter, std::max(0.f, restOfStep - std::clamp(since, 0.f, seg)));
            }
            rateCarry_ = std::max(0.0, owed - n);
        }
        // Must run before cycleFresh_ is cleared and time_ moves on.
        FireBursts(a, b, cycleFresh_, emitter, left - seg);
        cycleFresh_ = false;
        time_ = b;
        left -= seg;
        if (time_ >= duration_ - kEps) {
            if (looping_) {
                time_ = 0;
                cycleFresh_ = true;
            } else {
                time_ = duration_;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ && particles_.empty()) return;
    if (dt > 0 && !particles_.empty()) {
        // Gravity points down the world; in local space it is turned into the emitter's frame.
        Vector2 g{0, -gravity_};
        if (space_ == ParticleSpace::Local && gravity_ != 0) {
            // The inverse also divides out scale: gravity 4 under an emitter scaled by 2 becomes 2
            // locally, which Draw scales back to 4.
            Affine2 inv = transform()->WorldMatrix().Inverse();
            g = inv.ApplyVector(g);
        }
        // Drag 2 over 0.1 seconds keeps 0.8 of the velocity. The floor at 0 stops a long step from
        // reversing the flight.
        float damp = drag_ > 0 ? std::max(0.f, 1 - drag_ * dt) : 1.f;
        // Closes the gaps left by dead particles in place, keeping the survivors in order, which
        // is also the order they are drawn in.
        size_t w = 0;
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime - kEps) continue;
            p.velocity = (p.velocity + g * dt) * damp;
            p.position += p.velocity * dt;
            p.rotation += p.rotationSpeed * dt;
            particles_[w++] = p;
        }
        particles_.resize(w);
    }
    if (emitting_ && dt > 0) RunEmission(dt);
    if (!emitting_ && particles_.empty()) playing_ = false;

    // Box of the particles in simulation space, with their largest drawn extent.
    if (!particles_.empty()) {
        // Radius of a soft dot of size 1, matching Draw. A sprite replaces it with its corner
        // coordinate farthest from the object's origin.
        float extent = 0.5f;
        if (const render::Sprite* s = ResolvedSprite()) {
            render::Rect2 r = s->Bounds();
            render::Affine2 m = s->LocalToObject();
            render::Vec2 lo = m.Apply(r.min), hi = m.Apply(r.max);
            extent = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(hi.x), std::fabs(hi.y)});
        }
        float maxScale = std::max(std::fabs(sizeOverLifetime_.start), std::fabs(sizeOverLifetime_.end));
        boundsMin_ = boundsMax_ = particles_.front().position;
        for (const Particle& p : particles_) {
            float r = p.size * maxScale * extent;
            boundsMin_ = {std::min(boundsMin_.x, p.position.x - r), std::min(boundsMin_.y, p.position.y - r)};
            boundsMax_ = {std::max(boundsMax_.x, p.position.x + r), std::max(boundsMax_.y, p.position.y + r)};
        }
    }
}

// ---------------------------------------------------------------- drawing

const render::Sprite* ParticleSystem::ResolvedSprite() const {
    // Looks the sprite up again only when the path changes, so a null result is kept as well. Null
    // makes Draw use soft dots.
    if (!resolvedOnce_ || resolvedPath_ != sprite_.path) {
        resolvedOnce_ = true;
        resolvedPath_ = sprite_.path;
        resolved_ = sprite_.path.empty() ? nullptr : RenderSystem::Sprites().GetSprite(sprite_.path);
    }
    return resolved_;
}

const render::Mesh& ParticleSystem::AdditiveMesh(const render::Sprite& s, render::Detail detail) {
    if (additiveFor_ != &s) {
        additiveFor_ = &s;
        for (auto& m : additive_) m.Clear();
    }
    render::Mesh& m = additive_[static_cast<int>(detail)];
    if (m.Empty()) {
        // Works on a copy, so the sprite's own geometry keeps its blend modes for other users.
        m = s.Geometry(detail);
        for (auto& run : m.runs) run.blend = render::Blend::Add;
    }
    return m;
}

bool ParticleSystem::GetWorldBounds(Vector2& min, Vector2& max) const {
    if (particles_.empty()) return false;
    if (space_ == ParticleSpace::World) {
        min = boundsMin_;
        max = boundsMax_;
        return true;
    }
    Affine2 m = transform()->WorldMatrix();
    // All four corners are needed once the emitter is turned: a box from (-1, -1) to (1, 1) turned
    // by 45 degrees puts these two corners at x = 0, and alone they would give no width.
    Vector2 c[4] = {m.Apply(boundsMin_), m.Apply({boundsMax_.x, boundsMin_.y}), m.Apply(boundsMax_),
                    m.Apply({boundsMin_.x, boundsMax_.y})};
    min = max = c[0];
    for (auto& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return true;
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    Affine2 toWorld = space_ == ParticleSpace::Local ? transform()->WorldMatrix() : Affine2{};
    const render::Affine2 toScreen = ctx.worldView.toScreen * R(toWorld);
    const render::Blend blend =
        blend_ == ParticleBlend::Additive ? render::Blend::Add : render::Blend::Normal;

    if (const render::Sprite* s = ResolvedSprite()) {
        // The sprite's own blend modes, or all additive for light-like effects; particles of
        // one detail level in a row go to the painter together.
        auto meshOf = [&](render::Detail d) -> const render::Mesh& {
            return blend == render::Blend::Add ? AdditiveMesh(*s, d) : s->Geometry(d);
        };
        copies_.clear();
        render::Detail level = render::Detail::Full;
        for (const Particle& p : particles_) {
            float t = p.age / p.lifetime;
            float size = p.size * sizeOverLifetime_.Evaluate(t);
            Color c = Multiply(p.color, colorOverLifetime_.Evaluate(t));
            if (size <= 0 || c.a <= 0) continue;
            render::Affine2 m =
                toScreen * render::Affine2::TRS(p.position, p.rotation, {size, size}) * s->LocalToObject();
            // Pixels per sprite unit: a determinant of 400 means a scale of 20. The absolute value
            // is for mirrored mappings, whose determinant is negative.
            float k = std::sqrt(std::fabs(m.Determinant()));
            render::Detail detail = render::DetailForScale(k);
            // Flushes on a change of level instead of sorting by level, so particles still overlap
            // in list order.
            if (detail != level && !copies_.empty()) {
                ctx.painter.DrawMeshes(meshOf(level), copies_);
                copies_.clear();
            }
            level = detail;
            copies_.push_back({m, c});
        }
        if (!copies_.empty()) ctx.painter.DrawMeshes(meshOf(level), copies_);
        return;
    }

    // Soft dots, all in one mesh: a bright centre fading to nothing at the rim.
    batch_.Clear();
    render::MeshBuilder b(batch_);
    b.SetBlend(blend);
    const float unit = std::sqrt(std::fabs(toScreen.Determinant()));
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        float size = p.size * sizeOverLifetime_.Evaluate(t);
        Color c = Multiply(p.color, colorOverLifetime_.Evaluate(t));
        float r = 0.5f * size * unit;
        if (r <= 0.05f || c.a <= 0) continue;
        render::Vec2 center = toScreen.Apply(p.position);
        render::Color rc = c;
        SDL_Color core = rc.ToSDL(), mid = rc.WithAlpha(rc.a * 0.45f).ToSDL(), rim = rc.WithAlpha(0).ToSDL();
        int seg = r > 24 ? 20 : r > 8 ? 14 : 8;
        int c0 = b.Vertex(center, core);
        int first = -1, prevMid = -1, prevRim = -1;
        for (int i = 0; i <= seg; ++i) {
            int idxMid, idxRim;
            // The last step reuses the first pair of vertices to close the ring; the rim index
            // follows its mid index because they are added in pairs. With 8 segments a dot takes
            // 17 vertices and 24 triangles.
            if (i == seg) {
                idxMid = first;
                idxRim = first + 1;
            } else {
                float a = 2 * render::kPi * static_cast<float>(i) / static_cast<float>(seg);
                render::Vec2 d{std::cos(a), std::sin(a)};
                idxMid = b.Vertex(center + d * (r * 0.45f), mid);
                idxRim = b.Vertex(center + d * r, rim);
                if (first < 0) first = idxMid;
            }
            if (prevMid >= 0) {
                b.Triangle(c0, prevMid, idxMid);
                b.Triangle(prevMid, prevRim, idxRim);
                b.Triangle(prevMid, idxRim, idxMid);
            }
            prevMid = idxMid;
            prevRim = idxRim;
        }
    }
    // The vertices are already in screen coordinates, so the mesh is drawn with the identity.
    if (!batch_.Empty()) ctx.painter.DrawMesh(batch_, render::Affine2{});
}

}  // namespace eng
