#pragma once
// Particle effects: sparks, dust, explosions. A system emits during `duration` seconds of game
// time (again and again when looping), at a rate and in bursts; each particle flies from the
// emitter shape with its own lifetime, speed, size and spin, under gravity and drag, and fades
// along its colour and size curves. Every random draw goes through eng::Random, so a run with
// the same seed looks the same.
//
//   - type: ParticleSystem
//     duration: 0.5
//     looping: false
//     startLifetime: [0.4, 0.8]
//     startSpeed: [2, 5]
//     startSize: 0.15
//     startColor: "#ffd23d"
//     gravity: 4                 # world units per second squared, downwards
//     shape: Circle              # or Cone (about the object's up, half-angle `angle`)
//     rateOverTime: 0
//     bursts: [{time: 0, count: 30}]
//     sizeOverLifetime: {start: 1, end: 0}
//     colorOverLifetime: {start: "#ffffff", end: "#ffffff00"}
//     blendMode: Additive
//     sprite: Sprites/Sandbox:Spark   # empty: a soft round dot
//
// isPlaying stays true while the system emits and until its last particle has died, so a
// one-shot effect can be removed once it turns false.
#include <array>
#include <string>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/sprite.h"
#include "platform/graphics/renderer.h"

namespace eng {

enum class ParticleShape { Cone, Circle };
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

}  // namespace eng

PURRO_ENUM(eng::ParticleShape, Cone, Circle)
PURRO_ENUM(eng::ParticleSpace, Local, World)
PURRO_ENUM(eng::ParticleBlend, Alpha, Additive)

namespace eng {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of the system
    int count = 10;
    int cycles = 1;         // how many times it fires
    float interval = 0.1f;  // between cycles

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(time, render_detail::NotNegative("time"));
        PURRO_FIELD(count, render_detail::NotNegative("count"));
        PURRO_FIELD(cycles, render_detail::Positive("cycles"));
        PURRO_FIELD(interval, render_detail::Positive("interval"));
    }
};

struct Particle {
    Vector2 position;  // in the system's simulation space
    Vector2 velocity;
    float rotation = 0;       // degrees
    float rotationSpeed = 0;  // degrees per second
    float size = 1;           // start size, before the size curve
    Color color;              // start colour, before the colour curve
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem final : public Renderer {
    PURRO_COMPONENT(ParticleSystem)
private:
    // Before Fields: a deduced return type must be seen before its first use (clang insists).
    static auto RangeNotNegative(const char* what) {
        return [what](const FloatRange& r, const YAML::Node& n, LoadContext& ctx) {
            if (!(r.min >= 0)) ctx.Error(n, std::string(what) + " must not be negative");
        };
    }
    static auto RangePositive(const char* what) {
        return [what](const FloatRange& r, const YAML::Node& n, LoadContext& ctx) {
            if (!(r.min > 0)) ctx.Error(n, std::string(what) + " must be greater than 0");
        };
    }

public:
    template <class V>
    void Fields(V& v) {
        using namespace render_detail;
        CheckedField(v, "duration", duration_, Positive("duration"));
        v("looping", looping_);
        v("playOnAwake", playOnAwake_);
        CheckedField(v, "startDelay", startDelay_, RangeNotNegative("startDelay"));
        CheckedField(v, "startLifetime", startLifetime_, RangePositive("startLifetime"));
        v("startSpeed", startSpeed_);
        CheckedField(v, "startSize", startSize_, RangeNotNegative("startSize"));
        v("startRotation", startRotation_);
        v("rotationSpeed", rotationSpeed_);
        v("startColor", startColor_);
        v("gravity", gravity_);
        CheckedField(v, "drag", drag_, NotNegative("drag"));
        v("simulationSpace", space_);
        CheckedField(v, "maxParticles", maxParticles_, NotNegative("maxParticles"));
        CheckedField(v, "rateOverTime", rateOverTime_, NotNegative("rateOverTime"));
        v("bursts", bursts_);
        v("shape", shape_);
        CheckedField(v, "angle", angle_, NotNegative("angle"));
        CheckedField(v, "arc", arc_, NotNegative("arc"));
        CheckedField(v, "radius", radius_, NotNegative("radius"));
        v("sizeOverLifetime", sizeOverLifetime_);
        v("colorOverLifetime", colorOverLifetime_);
        v("blendMode", blend_);
        v("sprite", sprite_);
        RendererFields(v);
    }

    // Starts (or restarts after it stopped) from the beginning of the duration.
    void Play();
    // Stops emitting; the particles alive live on unless they are cleared too.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    // Steps the system by `dt` seconds (the frame does this with the game's frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_; }
    // Some particle is alive, or the system still emits.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    float duration() const { return duration_; }
    void SetDuration(float d) { duration_ = d > 0 ? d : duration_; }
    bool looping() const { return looping_; }
    void SetLooping(bool l) { looping_ = l; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    FloatRange startLifetime() const { return startLifetime_; }
    void SetStartLifetime(FloatRange r) { startLifetime_ = r; }
    FloatRange startSpeed() const { return startSpeed_; }
    void SetStartSpeed(FloatRange r) { startSpeed_ = r; }
    FloatRange startSize() const { return startSize_; }
    void SetStartSize(FloatRange r) { startSize_ = r; }
    FloatRange startRotation() const { return startRotation_; }
    void SetStartRotation(FloatRange r) { startRotation_ = r; }
    FloatRange rotationSpeed() const { return rotationSpeed_; }
    void SetRotationSpeed(FloatRange r) { rotationSpeed_ = r; }
    FloatRange startDelay() const { return startDelay_; }
    void SetStartDelay(FloatRange r) { startDelay_ = r; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    float gravity() const { return gravity_; }
    void SetGravity(float g) { gravity_ = g; }
    float drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d > 0 ? d : 0; }
    ParticleSpace simulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSpace s) { space_ = s; }
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int n) { maxParticles_ = n > 0 ? n : 0; }
    float rateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float r) { rateOverTime_ = r > 0 ? r : 0; }
    const std::vector<ParticleBurst>& bursts() const { return bursts_; }
    void SetBursts(std::vector<ParticleBurst> b) { bursts_ = std::move(b); }
    ParticleShape shape() const { return shape_; }
    void SetShape(ParticleShape s) { shape_ = s; }
    float angle() const { return angle_; }
    void SetAngle(float a) { angle_ = a; }
    float arc() const { return arc_; }
    void SetArc(float a) { arc_ = a; }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r > 0 ? r : 0; }
    LinearCurve sizeOverLifetime() const { return sizeOverLifetime_; }
    void SetSizeOverLifetime(LinearCurve c) { sizeOverLifetime_ = c; }
    LinearGradient colorOverLifetime() const { return colorOverLifetime_; }
    void SetColorOverLifetime(LinearGradient g) { colorOverLifetime_ = g; }
    ParticleBlend blendMode() const { return blend_; }
    void SetBlendMode(ParticleBlend b) { blend_ = b; }
    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(const std::string& path) { sprite_.path = path; }

    void OnEnable() override;
    void Update() override;
    bool GetWorldBounds(Vector2& min, Vector2& max) const override;
    void Draw(RenderContext& ctx) override;

private:
    void EmitOne(const Affine2& emitter, float preAge);
    void RunEmission(float dt);
    void FireBursts(float from, float to, bool inclusive, const Affine2& emitter, float later);
    const render::Mesh& AdditiveMesh(const render::Sprite& s, render::Detail detail);
    Affine2 EmitterMatrix() const;
    const render::Sprite* ResolvedSprite() const;

    float duration_ = 5;
    bool looping_ = true;
    bool playOnAwake_ = true;
    FloatRange startDelay_{0};
    FloatRange startLifetime_{5};
    FloatRange startSpeed_{5};
    FloatRange startSize_{0.2f};
    FloatRange startRotation_{0};
    FloatRange rotationSpeed_{0};
    Color startColor_ = Color::White();
    float gravity_ = 0;
    float drag_ = 0;
    ParticleSpace space_ = ParticleSpace::Local;
    int maxParticles_ = 1000;
    float rateOverTime_ = 10;
    std::vector<ParticleBurst> bursts_;
    ParticleShape shape_ = ParticleShape::Cone;
    float angle_ = 25;
    float arc_ = 360;
    float radius_ = 0;
    LinearCurve sizeOverLifetime_;
    LinearGradient colorOverLifetime_;
    ParticleBlend blend_ = ParticleBlend::Alpha;
    SpriteRef sprite_;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool cycleFresh_ = false;  // the next emission step starts a cycle (bursts at 0 fire)
    float time_ = 0;
    float delayLeft_ = 0;
    double rateCarry_ = 0;  // fractional particles owed by the rate
    Vector2 boundsMin_, boundsMax_;
    mutable const render::Sprite* resolved_ = nullptr;
    mutable std::string resolvedPath_;
    mutable bool resolvedOnce_ = false;
    render::Mesh batch_;                                        // soft dots of one pass
    std::vector<render::Painter::MeshCopy> copies_;             // sprite particles of one pass
    std::array<render::Mesh, render::kDetailLevels> additive_;  // the sprite's mesh, all additive
    const render::Sprite* additiveFor_ = nullptr;
};

}  // namespace eng

PURRO_ENUM(eng::ParticleStopBehavior, StopEmitting, StopEmittingAndClear)
