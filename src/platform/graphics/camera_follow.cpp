/*
 * Moves and sizes a camera so that it frames a weighted set of targets. LateUpdate advances target
 * blends and zoom, computes the aim, eases position and size towards it, applies the boundaries,
 * adds the shakes and hands over to Apply, which writes the transform and the camera. followPos_
 * holds the position without shake, so a shake never feeds back into the following. The public
 * calls mostly change state that the next LateUpdate picks up, while Reset and StopShaking write
 * at once.
 */
#include "platform/graphics/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/tween/tween_ease.h"
#include "platform/core/world.h"

namespace eng {

PURRO_REGISTER_COMPONENT(CameraFollow)

namespace {

// A target counts until its object is destroyed, even before the end of the frame removes it.
bool Gone(const CameraTarget& t) {
    Transform* tr = t.target.get();
    return !tr || tr->gameObject()->destroyPending();
}

// Share of the remaining distance closed in dt with time constant tau (0: all of it).
float Closing(float dt, float tau) {
    // Tested before dt, so a time constant of 0 jumps to the goal even in a frame of no length.
    if (tau <= 0) return 1;
    if (dt <= 0) return 0;
    // Exponential, so splitting a frame in two closes the same share in total. With dt 0.02 and
    // tau 0.1 it is 1 - exp(-0.2), about 0.18.
    return 1 - std::exp(-dt / tau);
}

constexpr float kSmallestSize = 1e-3f;
// Blends within this of their end count as done, so that durations come out in whole frames.
constexpr float kBlendEpsilon = 1e-4f;

}  // namespace

Vector2 CameraTarget::Position() const {
    Transform* t = target.get();
    if (!t) return targetOffset;
    Vector3 p = t->position();
    return {p.x + targetOffset.x, p.y + targetOffset.y};
}

CameraFollow* CameraFollow::Instance() {
    // The follower on the main camera is preferred; otherwise one found in the current world is
    // returned, or null.
    if (Camera* c = Camera::main())
        if (auto* f = c->GetComponent<CameraFollow>(); f && f->isActiveAndEnabled()) return f;
    World* w = World::CurrentOrNull();
    return w ? w->FindObjectOfType<CameraFollow>() : nullptr;
}

void CameraFollow::Awake() { EnsureInit(); }

// Entry points call this themselves, so they work before Awake has run. The camera is looked up
// again on each call until found, while the rest happens once.
void CameraFollow::EnsureInit() {
    if (!camera_) {
        camera_ = GetComponent<Camera>();
        // The size starts from the camera's own, whenever the camera turns up.
        if (camera_ && !haveSize_) {
            size_ = framedSize_ = camera_->orthographicSize();
            haveSize_ = true;
        }
    }
    if (initialised_) return;
    initialised_ = true;
    Vector3 p = transform()->position();
    // Both start equal to the transform, so the first LateUpdate does not take the position for an
    // outside move.
    followPos_ = lastWritten_ = {p.x, p.y};
    baseRotation_ = transform()->localRotationZ();
    // Targets present at this point count in full from the start instead of blending in.
    for (auto& t : targets_) {
        t.blend = 1;
        t.blendRate = 0;
        t.removing = false;
    }
}

// ---------------------------------------------------------------- targets

void CameraFollow::AddCameraTarget(Transform* target, float influenceH, float influenceV, float duration,
                                   Vector2 offset) {
    if (!target) {
        Log::Warning("CameraFollow.AddCameraTarget on '" + gameObject()->name() + "' was given no transform");
        return;
    }
    CameraTarget t;
    t.target = target;
    t.targetInfluenceH = influenceH;
    t.targetInfluenceV = influenceV;
    t.targetOffset = offset;
    // The rate is per second: a duration of 2 gives 0.5.
    if (duration > 0) {
        t.blend = 0;
        t.blendRate = 1 / duration;
    }
    targets_.push_back(t);
}

void CameraFollow::RemoveCameraTarget(Transform* target, float duration) {
    if (!target) return;
    for (size_t i = 0; i < targets_.size(); ++i) {
        CameraTarget& t = targets_[i];
        // Skipping entries already on their way out lets a transform be added again while its old
        // entry still fades.
        if (t.removing || t.target.get() != target) continue;
        if (duration <= 0 || t.blend <= 0) {
            targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            t.removing = true;
            // Scaled by the current blend so that the fade takes the full duration from wherever
            // it stands: a blend of 0.5 over 2 s falls by 0.25 a second.
            t.blendRate = -t.blend / duration;
        }
        return;
    }
}

void CameraFollow::RemoveAllCameraTargets(float duration) {
    if (duration <= 0) {
        targets_.clear();
        return;
    }
    for (auto& t : targets_) {
        if (t.removing) continue;
        t.removing = true;
        t.blendRate = -t.blend / duration;
    }
    // Targets that had barely begun to blend in have nothing to fade and go at once.
    std::erase_if(targets_, [](const CameraTarget& t) { return t.blend <= kBlendEpsilon; });
}

void CameraFollow::AdjustCameraTargetInfluence(Transform* target, float influenceH, float influenceV) {
    // Unlike GetCameraTarget, this also reaches entries that are fading out.
    for (auto& t : targets_)
        if (target && t.target.get() == target) {
            t.targetInfluenceH = influenceH;
            t.targetInfluenceV = influenceV;
        }
}

CameraTarget* CameraFollow::GetCameraTarget(Transform* target) {
    // The pointer leads into targets_, so adding or removing targets can invalidate it.
    for (auto& t : targets_)
        if (target && !t.removing && t.target.get() == target) return &t;
    return nullptr;
}

void CameraFollow::DropGone() {
    std::erase_if(targets_,
                  [](const CameraTarget& t) { return Gone(t) || (t.removing && t.blend <= kBlendEpsilon); });
}

// ---------------------------------------------------------------- aim

CameraFollow::Aim CameraFollow::ComputeAim() const {
    // A weighted mean per axis, with influence times blend as the weight. Targets at x = 0 with
    // influence 1 and x = 10 with influence 3 give 30 / 4 = 7.5. Negative influences count as 0.
    float sx = 0, sy = 0, wx = 0, wy = 0;
    for (const auto& t : targets_) {
        if (Gone(t)) continue;
        Vector2 p = t.Position();
        float hx = std::max(0.f, t.targetInfluenceH) * t.blend;
        float hy = std::max(0.f, t.targetInfluenceV) * t.blend;
        sx += p.x * hx;
        sy += p.y * hy;
        wx += hx;
        wy += hy;
    }
    Aim a;
    a.any = wx > 0 || wy > 0;
    // An axis without weight keeps the present position, which also avoids dividing by zero.
    a.centre = {wx > 0 ? sx / wx : followPos_.x, wy > 0 ? sy / wy : followPos_.y};
    if (!a.any) {
        a.framedSize = framedSize_;
        return a;
    }
    // Every target, as far as it is blended in, must fit inside the view.
    float ex = 0, ey = 0;
    for (const auto& t : targets_) {
        if (Gone(t)) continue;
        Vector2 p = t.Position();
        // Scaling the distance by the blend widens the view gradually as a target comes in.
        if (t.targetInfluenceH > 0 && wx > 0) ex = std::max(ex, std::fabs(p.x - a.centre.x) * t.blend);
        if (t.targetInfluenceV > 0 && wy > 0) ey = std::max(ey, std::fabs(p.y - a.centre.y) * t.blend);
    }
    // Size is half the view's height, so the horizontal need is divided by the aspect: 16 units to
    // the side need a size of 9. The larger need wins.
    a.framedSize = std::max(ey + padding.y, (ex + padding.x) / Camera::aspect());
    return a;
}

float CameraFollow::SizeFor(float framed) const {
    float lo = std::min(minSize, maxSize), hi = std::max(minSize, maxSize);
    float z = zoom_ > 0 ? zoom_ : 1;
    // Zoom is applied after the limits and can lead outside them: a framed size of 6 within 4 to
    // 10 at zoom 2 gives 3.
    return std::max(kSmallestSize, std::clamp(framed, lo, hi) / z);
}

Vector2 CameraFollow::Bounded(Vector2 p, float size) const {
    const float halfW = size * Camera::aspect(), halfH = size;
    // When the boundaries are closer together than the view is wide, both cannot be kept, so the
    // view is centred between them. Size 5 has a half width of about 8.89: boundaries 0 and 10
    // give x = 5, while 0 and 40 allow 8.89 to 31.11.
    if (useLeftBoundary && useRightBoundary && rightBoundary - leftBoundary < 2 * halfW) {
        p.x = (leftBoundary + rightBoundary) / 2;
    } else {
        if (useLeftBoundary) p.x = std::max(p.x, leftBoundary + halfW);
        if (useRightBoundary) p.x = std::min(p.x, rightBoundary - halfW);
    }
    if (useBottomBoundary && useTopBoundary && topBoundary - bottomBoundary < 2 * halfH) {
        p.y = (bottomBoundary + topBoundary) / 2;
    } else {
        if (useBottomBoundary) p.y = std::max(p.y, bottomBoundary + halfH);
        if (useTopBoundary) p.y = std::min(p.y, topBoundary - halfH);
    }
    return p;
}

Vector2 CameraFollow::AimPosition() {
    EnsureInit();
    // The plain aim, before window, smoothing and boundaries.
    return ComputeAim().centre;
}

float CameraFollow::AimSize() {
    EnsureInit();
    return SizeFor(ComputeAim().framedSize);
}

void CameraFollow::Reset(bool centerOnTargets, bool resetSize, bool resetExtensions) {
    EnsureInit();
    DropGone();
    if (resetExtensions) {
        shakes_.clear();
        shakeOffset_ = {};
        // A running zoom jumps to its end here, before SizeFor below uses it.
        zoom_ = zoomTo_;
        zoomDuration_ = 0;
    }
    Aim a = ComputeAim();
    framedSize_ = a.framedSize;
    if (resetSize) size_ = SizeFor(framedSize_);
    if (centerOnTargets) followPos_ = a.centre;
    // Comes after the size, because the boundaries depend on how much the camera sees.
    followPos_ = Bounded(followPos_, size_);
    Apply();
}

// ---------------------------------------------------------------- zoom

void CameraFollow::SetZoom(float zoomFactor, float duration) {
    // The negated test also turns away NaN.
    if (!(zoomFactor > 0)) {
        Log::Warning("CameraFollow.SetZoom on '" + gameObject()->name() +
                     "': the zoom factor must be above 0");
        return;
    }
    float lo = std::min(minZoomFactor, maxZoomFactor), hi = std::max(minZoomFactor, maxZoomFactor);
    if (lo > 0) zoomFactor = std::clamp(zoomFactor, lo, hi);
    // Starts from the current zoom, so a call in the middle of another zoom causes no jump.
    zoomFrom_ = zoom_;
    zoomTo_ = zoomFactor;
    zoomTime_ = 0;
    zoomDuration_ = std::max(0.f, duration);
    if (zoomDuration_ <= 0) zoom_ = zoomTo_;
}

// ---------------------------------------------------------------- shake

void CameraFollow::Shake(float duration, Vector2 strength, int vibrato, float randomness, float initialAngle,
                         Vector3 rotation, float smoothness, bool realTime) {
    if (!(duration > 0)) return;
    ShakeState s;
    s.duration = duration;
    s.smoothness = std::max(0.f, smoothness);
    s.realTime = realTime;
    const int n = std::max(1, vibrato);
    const float spread = Mathf::Clamp01(randomness) * 180.f;
    // A negative angle asks for a random first direction.
    float angle = initialAngle < 0 ? Random::Range(0.f, 360.f) : initialAngle;
    for (int i = 0; i < n; ++i) {
        // Pushes weaken evenly: four of them have strengths 1, 0.75, 0.5 and 0.25.
        const float amp = 1 - static_cast<float>(i) / n;
        const float r = angle * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        Vector2 d{strength.x * cs - strength.y * sn, strength.x * sn + strength.y * cs};
        float turn = rotation.z * amp * (i % 2 == 0 ? 1.f : -1.f);
        s.pushes.push_back({d.x * amp, d.y * amp, turn});
        // Each push goes roughly opposite to the last, off by at most the spread.
        angle += 180.f + (spread > 0 ? Random::Range(-spread, spread) : 0.f);
    }
    shakes_.push_back(std::move(s));
}

void CameraFollow::StopShaking() {
    shakes_.clear();
    shakeOffset_ = {};
    Apply();
}

// ---------------------------------------------------------------- frame

void CameraFollow::LateUpdate() {
    EnsureInit();
    Transform* tr = transform();
    const Vector3 p = tr->position();
    // Someone else moved the camera: follow on from there.
    if (std::fabs(p.x - lastWritten_.x) > 1e-3f || std::fabs(p.y - lastWritten_.y) > 1e-3f) {
        followPos_ = {p.x, p.y};
        shakeOffset_ = {};
    }
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();

    for (auto& t : targets_) {
        if (t.blendRate == 0) continue;
        t.blend += t.blendRate * dt;
        if (t.blendRate > 0 && t.blend >= 1 - kBlendEpsilon) {
            t.blend = 1;
            t.blendRate = 0;
        }
    }
    // Done before the aim is computed, so that a target whose fade has just ended no longer pulls
    // on it.
    DropGone();

    if (zoomDuration_ > 0) {
        zoomTime_ += dt;
        float k = zoomTime_ / zoomDuration_;
        if (k >= 1) {
            zoom_ = zoomTo_;
            zoomDuration_ = 0;
        } else {
            // OutQuad is fast at first: halfway through a zoom from 1 to 2 the factor is already
            // 1.75.
            zoom_ = zoomFrom_ + (zoomTo_ - zoomFrom_) * Evaluate(Ease::OutQuad, k);
        }
    }

    Aim a = ComputeAim();
    Vector2 aim = a.centre;
    // The window is a dead zone, given as half its width. With a window of 2 and the camera at 0,
    // an aim of 1.5 moves nothing and an aim of 5 becomes 3, which puts the target on the window's
    // edge.
    if (cameraWindow.x > 0) {
        float dx = aim.x - followPos_.x;
        aim.x = std::fabs(dx) <= cameraWindow.x ? followPos_.x : aim.x - std::copysign(cameraWindow.x, dx);
    }
    if (cameraWindow.y > 0) {
        float dy = aim.y - followPos_.y;
        aim.y = std::fabs(dy) <= cameraWindow.y ? followPos_.y : aim.y - std::copysign(cameraWindow.y, dy);
    }
    framedSize_ = a.framedSize;
    size_ += (SizeFor(framedSize_) - size_) * Closing(dt, sizeSmoothness);
    followPos_ = followPos_ + (aim - followPos_) * Closing(dt, followSmoothness);
    // Uses the size just updated, so the view keeps to the boundaries while it grows.
    followPos_ = Bounded(followPos_, size_);

    Vector3 total{};
    for (auto& s : shakes_) {
        const float sdt = s.realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        s.elapsed += sdt;
        if (s.elapsed >= s.duration - 1e-6f) {
            s.done = true;
            continue;
        }
        const int n = static_cast<int>(s.pushes.size());
        // One segment more than there are pushes: the last one aims at zero and brings the camera
        // back. Four pushes over 1 s take 0.2 s each, leaving the final 0.2 s for the return.
        const float seg = s.duration / static_cast<float>(n + 1);
        const int i = static_cast<int>(s.elapsed / seg);
        const Vector3 goal = i < n ? s.pushes[i] : Vector3{};
        s.offset += (goal - s.offset) * Closing(sdt, s.smoothness);
        total += s.offset;
    }
    std::erase_if(shakes_, [](const ShakeState& s) { return s.done; });
    shakeOffset_ = total;
    Apply();
}

void CameraFollow::Apply() {
    EnsureInit();
    Transform* tr = transform();
    const Vector3 p = tr->position();
    const Vector2 out{followPos_.x + shakeOffset_.x, followPos_.y + shakeOffset_.y};
    tr->SetPosition({out.x, out.y, p.z});
    // Includes the shake, so LateUpdate does not mistake its own shake for someone else moving the
    // camera.
    lastWritten_ = out;
    // turned_ allows one more write after the shake's turn ends, which restores the base rotation;
    // after that the rotation is left alone.
    if (shakeOffset_.z != 0 || turned_) {
        tr->SetLocalRotationZ(baseRotation_ + shakeOffset_.z);
        turned_ = shakeOffset_.z != 0;
    }
    if (camera_) {
        camera_->SetOrthographicSize(size_);
    } else if (!warnedNoCamera_) {
        // Remembered so that the error is logged once and not every frame.
        warnedNoCamera_ = true;
        Log::Error("CameraFollow on '" + gameObject()->name() + "' needs a Camera on the same object");
    }
}

}  // namespace eng
