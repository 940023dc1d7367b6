#pragma once
// The orthographic 2D camera. It sees a box of 2 x orthographicSize world units high, centred
// on its transform and turned with its z rotation, and maps it onto the 1280 x 720 reference
// screen (pixels, y down, origin top-left, like the pointer of RawInput). Viewport points run
// from (0, 0) at the bottom-left to (1, 1) at the top-right. The renderer draws with
// ViewMatrix(), so picking and drawing share one mapping.
#include <vector>

#include "platform/core/math.h"
#include "platform/content/field_checks.h"
#include "platform/content/reflect.h"

namespace eng {

class Camera final : public Component {
    PURRO_COMPONENT(Camera)
public:
    static constexpr float kReferenceWidth = 1280.f;
    static constexpr float kReferenceHeight = 720.f;
    // Half heights the view can take: below, a unit would cover more pixels than a float
    // carries; above, the world would shrink to a dot.
    static constexpr float kMinOrthographicSize = 1e-3f;
    static constexpr float kMaxOrthographicSize = 1e4f;

    template <class V>
    void Fields(V& v) {
        checks::CheckedField(v, "orthographicSize", orthographicSize_,
                             checks::Range(kMinOrthographicSize, kMaxOrthographicSize));
        v("backgroundColor", backgroundColor_);
        v("depth", depth_);
    }

    // Half the height of the view in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    // Width over height of the reference screen.
    static constexpr float aspect() { return kReferenceWidth / kReferenceHeight; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    // Cameras draw in order of depth, lowest first.
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    // Reference pixels per world unit.
    float pixelsPerUnit() const { return kReferenceHeight / (2 * orthographicSize_); }

    // World (x, y) to reference screen pixels; the inverse maps screen to world.
    Affine2 ViewMatrix() const;
    Affine2 ScreenToWorldMatrix() const { return ViewMatrix().Inverse(); }
    // z of a screen or viewport point is the distance along the view axis from the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The axis-aligned world box that holds everything the camera sees.
    void ViewBounds(Vector2& min, Vector2& max) const;

    // The enabled camera on an object tagged "MainCamera", else the first enabled camera;
    // nullptr when there is none.
    static Camera* main();
    // Every enabled camera, by depth, then in creation order.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5.f;
    Color backgroundColor_{0.02f, 0.02f, 0.06f, 1.f};
    float depth_ = 0;
};

}  // namespace eng
