#pragma once
// Camera follow: a component beside the Camera that keeps a weighted set of targets in view.
//
// The camera aims at the influence-weighted centre of its targets and takes the size that
// frames every one of them (plus padding), within [minSize, maxSize], divided by the zoom
// factor. It moves and resizes smoothly, stays inside optional boundaries, may hold still
// while the centre moves inside a camera window, and shakes on request. Targets fade in and
// out over the durations given when they are added or removed; a target whose object is
// destroyed stops counting at once. The work runs in the late step of the frame.
//
//   auto* follow = CameraFollow::Instance();
//   follow->AddCameraTarget(player->transform(), 1, 1, 0, {0, 0});
//   follow->Reset(true, true, true);
//   follow->Shake(0.32f, {0, 0.5f}, 1, 0.1f, 0, {0, 0, 0}, 0.041f, false);
#include <vector>

#include "platform/graphics/camera.h"
#include "platform/core/math.h"
#include "platform/content/field_checks.h"
#include "platform/content/reflect.h"
#include "platform/core/transform.h"

namespace eng {

struct CameraTarget {
    Ref<Transform> target;
    float targetInfluenceH = 1;  // weight in the horizontal centre; 0: ignored horizontally
    float targetInfluenceV = 1;  // weight in the vertical centre; 0: ignored vertically
    Vector2 targetOffset{};      // added to the target's position

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(target);
        PURRO_FIELD(targetInfluenceH);
        PURRO_FIELD(targetInfluenceV);
        PURRO_FIELD(targetOffset);
    }

    // Blend 0..1: how much the target counts while it fades in or out.
    float blend = 1;
    float blendRate = 0;  // per second; negative while it is being removed
    bool removing = false;

    Vector2 Position() const;
};

class CameraFollow final : public Component {
    PURRO_COMPONENT(CameraFollow)
public:
    // Seconds for the position (and the size) to close most of the way to their aim; 0: at once.
    float followSmoothness = 0.15f;
    float sizeSmoothness = 0.3f;
    // Orthographic size limits of the framing, and the margin kept around the outer targets.
    float minSize = 4.5f;
    float maxSize = 12.f;
    Vector2 padding{1.5f, 1.f};
    // Limits of the zoom factor (2 shows things twice as large).
    float minZoomFactor = 0.25f;
    float maxZoomFactor = 4.f;
    // Half size of a window around the view centre in which the aim may move without moving
    // the camera; 0 on an axis: no window.
    Vector2 cameraWindow{};
    // Boundaries the view stays inside, each on its own switch.
    bool useLeftBoundary = false, useRightBoundary = false, useBottomBoundary = false, useTopBoundary = false;
    float leftBoundary = -100, rightBoundary = 100, bottomBoundary = -100, topBoundary = 100;
    // Follow in real time (keeps moving while the game is paused).
    bool ignoreTimeScale = false;

    static constexpr float kMaxZoomFactor = 1000.f;

    template <class V>
    void Fields(V& v) {
        v("cameraTargets", targets_);  // initial targets
        PURRO_FIELD(followSmoothness, checks::NotNegative("followSmoothness"));
        PURRO_FIELD(sizeSmoothness, checks::NotNegative("sizeSmoothness"));
        // The sizes become the camera's, so they keep to its range.
        PURRO_FIELD(minSize, checks::Range(Camera::kMinOrthographicSize, Camera::kMaxOrthographicSize));
        PURRO_FIELD(maxSize, checks::Range(Camera::kMinOrthographicSize, Camera::kMaxOrthographicSize));
        PURRO_FIELD(padding);
        // 0 leaves the zoom unbounded; a zoom divides the view's size.
        PURRO_FIELD(minZoomFactor, checks::Range(0.f, kMaxZoomFactor));
        PURRO_FIELD(maxZoomFactor, checks::Range(0.f, kMaxZoomFactor));
        PURRO_FIELD(cameraWindow);
        PURRO_FIELD(useLeftBoundary);
        PURRO_FIELD(useRightBoundary);
        PURRO_FIELD(useBottomBoundary);
        PURRO_FIELD(useTopBoundary);
        PURRO_FIELD(leftBoundary);
        PURRO_FIELD(rightBoundary);
        PURRO_FIELD(bottomBoundary);
        PURRO_FIELD(topBoundary);
        PURRO_FIELD(ignoreTimeScale);
    }

    // The follow on the main camera, else the first one in the world; nullptr when none.
    static CameraFollow* Instance();

    // ---- targets ----
    // duration: seconds to blend in (0: counts fully at once). The same transform may be
    // added more than once; each entry counts.
    void AddCameraTarget(Transform* target, float targetInfluenceH = 1, float targetInfluenceV = 1,
                         float duration = 0, Vector2 targetOffset = {});
    // Removes the first entry of that transform, blending it out over duration seconds.
    void RemoveCameraTarget(Transform* target, float duration = 0);
    void RemoveAllCameraTargets(float duration = 0);
    // Changes the influences of every entry of that transform.
    void AdjustCameraTargetInfluence(Transform* target, float targetInfluenceH, float targetInfluenceV);
    // The first entry of that transform that is not being removed, or nullptr. Valid until
    // the target list next changes.
    CameraTarget* GetCameraTarget(Transform* target);
    // Entries being removed stay listed until they have blended out.
    const std::vector<CameraTarget>& CameraTargets() const { return targets_; }

    // Jumps to the aim at once: centre on the targets, take the framing size, and (extensions)
    // stop shaking and finish any zoom in progress.
    void Reset(bool centerOnTargets = true, bool resetSize = true, bool resetExtensions = true);

    // ---- zoom ----
    // Clamped to [minZoomFactor, maxZoomFactor]; eased over duration seconds.
    void SetZoom(float zoomFactor, float duration = 0);
    float ZoomFactor() const { return zoom_; }
    float TargetZoomFactor() const { return zoomTo_; }

    // ---- shake ----
    // The camera is pushed `vibrato` times, each push weaker than the last: the first along
    // `strength` turned by initialAngle degrees (< 0: a random angle), each next one about
    // half a turn further (give or take randomness x 180 degrees), and back to rest by the end
    // of `duration`. rotation: the largest turn in degrees (z is used). smoothness: seconds to
    // reach each push. Shakes add up. Random draws go through eng::Random.
    void Shake(float duration, Vector2 strength, int vibrato = 10, float randomness = 0.1f,
               float initialAngle = -1, Vector3 rotation = {}, float smoothness = 0.1f,
               bool ignoreTimeScale = false);
    void StopShaking();
    bool IsShaking() const { return !shakes_.empty(); }
    // The shake displacement applied this frame (x, y; z: turn in degrees).
    Vector3 ShakeOffset() const { return shakeOffset_; }

    // ---- state ----
    // Where the camera aims (before smoothing) and the size it aims for.
    Vector2 AimPosition();
    float AimSize();
    // The followed position (without shake) and size.
    Vector2 FollowPosition() const { return followPos_; }
    float CurrentSize() const { return size_; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Aim {
        Vector2 centre;
        float framedSize;  // before the limits and the zoom
        bool any;
    };
    struct ShakeState {
        std::vector<Vector3> pushes;  // x, y, turn
        float duration = 0, elapsed = 0, smoothness = 0;
        bool realTime = false;
        Vector3 offset{};
        bool done = false;
    };
    void EnsureInit();
    void DropGone();
    Aim ComputeAim() const;
    float SizeFor(float framed) const;
    Vector2 Bounded(Vector2 p, float size) const;
    void Apply();

    std::vector<CameraTarget> targets_;
    Ref<Camera> camera_;
    bool initialised_ = false;
    bool warnedNoCamera_ = false;
    bool haveSize_ = false;
    Vector2 followPos_{};
    Vector2 lastWritten_{};
    float size_ = 5;
    float framedSize_ = 5;
    float baseRotation_ = 0;
    float zoom_ = 1, zoomFrom_ = 1, zoomTo_ = 1, zoomTime_ = 0, zoomDuration_ = 0;
    std::vector<ShakeState> shakes_;
    Vector3 shakeOffset_{};
    bool turned_ = false;  // a shake has turned the camera since the last rest
};

}  // namespace eng
