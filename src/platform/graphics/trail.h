#pragma once
// A ribbon behind a moving object: each point it passes lives `time` seconds of game time,
// and the ribbon narrows and changes colour from its head (start) to its tail (end).
//
//   - type: TrailRenderer
//     time: 0.4
//     startWidth: 0.2
//     endWidth: 0
//     startColor: "#7ff8ff"
//     endColor: "#2060ff00"
//     minVertexDistance: 0.05
//     additive: true
//
// Points are taken after the late hooks of a frame (once the object has moved), in world space.
#include <vector>

#include "platform/render/mesh.h"
#include "platform/graphics/renderer.h"

namespace eng {

class TrailRenderer final : public Renderer {
    PURRO_COMPONENT(TrailRenderer)
public:
    template <class V>
    void Fields(V& v) {
        using namespace render_detail;
        CheckedField(v, "time", time_, Positive("time"));
        CheckedField(v, "startWidth", width_.start, NotNegative("startWidth"));
        CheckedField(v, "endWidth", width_.end, NotNegative("endWidth"));
        v("startColor", color_.start);
        v("endColor", color_.end);
        CheckedField(v, "minVertexDistance", minVertexDistance_, NotNegative("minVertexDistance"));
        v("additive", additive_);
        v("emitting", emitting_);
        RendererFields(v);
    }

    float time() const { return time_; }
    void SetTime(float t) { time_ = t > 0 ? t : time_; }
    LinearCurve widthCurve() const { return width_; }
    void SetWidthCurve(LinearCurve c) { width_ = c; }
    float startWidth() const { return width_.start; }
    float endWidth() const { return width_.end; }
    LinearGradient colorGradient() const { return color_; }
    void SetColorGradient(LinearGradient g) { color_ = g; }
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d > 0 ? d : 0; }
    bool additive() const { return additive_; }
    void SetAdditive(bool a) { additive_ = a; }
    // Off: no new points; those there fade out as usual.
    bool emitting() const { return emitting_; }
    void SetEmitting(bool e);
    // Removes every point (after a teleport, so no ribbon spans the jump).
    void Clear();

    // Points of the ribbon, oldest first; while emitting, the last is the object itself.
    int positionCount() const { return static_cast<int>(points_.size()) + (hasHead_ ? 1 : 0); }
    Vector2 GetPosition(int i) const;
    // Length along the ribbon, world units.
    float length() const;

    // Takes the point of this frame (the frame calls it after the late hooks).
    void Step();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool GetWorldBounds(Vector2& min, Vector2& max) const override;
    void Draw(RenderContext& ctx) override;

private:
    struct Point {
        Vector2 position;
        float born;  // game time
    };
    float time_ = 5;
    LinearCurve width_{1, 1};
    LinearGradient color_;
    float minVertexDistance_ = 0.1f;
    bool additive_ = false;
    bool emitting_ = true;

    std::vector<Point> points_;  // left behind, oldest first
    Point head_{};               // where the object is now
    bool hasHead_ = false;
    bool stepped_ = false;  // by the trail system this frame
    render::Mesh mesh_;
    std::vector<render::Vec2> screen_;  // scratch of Draw
    std::vector<float> ages_;
};

// Takes the trails' points after the late hooks of every frame.
class TrailSystem final : public System {
public:
    explicit TrailSystem(World&) {}
    const char* name() const override { return "trails"; }
    void LateUpdate() override;
    static TrailSystem* Of(const World* world);

private:
    friend class TrailRenderer;
    std::vector<Ref<TrailRenderer>> trails_;  // enabled trails, in creation order
};

}  // namespace eng
