/*
 * Converts between world units and a screen of fixed reference size, and keeps a list of the
 * enabled cameras. World-to-screen conversions go through ViewMatrix, and the way back goes
 * through ScreenToWorldMatrix; the viewport versions only rescale and flip y on top. OnEnable and
 * OnDisable maintain the shared list, which main() and allCameras() prune of dead references
 * before reading.
 */
#include "platform/graphics/camera.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Camera)

namespace {
// Enabled cameras on active objects, in creation order.
std::vector<Ref<Camera>>& Enabled() {
    // Built on first use, so it doesn't depend on the order in which static objects are
    // initialised.
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
// Must run before list entries are dereferenced, because a destroyed camera leaves an empty Ref
// behind.
void Prune() {
    std::erase_if(Enabled(), [](const Ref<Camera>& r) { return !r; });
}
constexpr float kMinSize = Camera::kMinOrthographicSize;
}  // namespace

void Camera::SetOrthographicSize(float size) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is replaced
    // too.
    if (!(size >= kMinSize)) {
        Log::Warning("Camera on '" + gameObject()->name() + "': orthographic size " + std::to_string(size) +
                     " is too small; using " + std::to_string(kMinSize));
        size = kMinSize;
    }
    orthographicSize_ = size;
}

Affine2 Camera::ViewMatrix() const {
    const Vector3 p = transform()->position();
    const float rot = transform()->eulerAngles().z;
    // Clamped again in case the field holds a smaller value that didn't pass through the setter,
    // since the next line divides by it.
    const float size = std::max(orthographicSize_, kMinSize);
    const float ppu = kReferenceHeight / (2 * size);
    // Into the camera's frame (undo its position and turn), then onto the screen, y down.
    Affine2 toCamera = Affine2::TRS({0, 0}, -rot, {1, 1}) * Affine2{1, 0, 0, 1, -p.x, -p.y};
    // The camera's own position lands in the middle of the screen. With size 5 and no turn, a
    // point 5 units above it lands at y = 0, the top edge.
    Affine2 toScreen{ppu, 0, 0, -ppu, kReferenceWidth / 2, kReferenceHeight / 2};
    return toScreen * toCamera;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = ViewMatrix().Apply({world.x, world.y});
    // z is the distance from the camera along the z axis. ScreenToWorldPoint adds the camera's z
    // back, so a round trip keeps the depth.
    return {s.x, s.y, world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 w = ScreenToWorldMatrix().Apply({screen.x, screen.y});
    return {w.x, w.y, transform()->position().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    // Viewport y runs upwards from the bottom, while screen y runs down from the top, hence the
    // flip.
    return {s.x / kReferenceWidth, 1 - s.y / kReferenceHeight, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint(
        {viewport.x * kReferenceWidth, (1 - viewport.y) * kReferenceHeight, viewport.z});
}

void Camera::ViewBounds(Vector2& min, Vector2& max) const {
    Affine2 inv = ScreenToWorldMatrix();
    // All four corners are needed because a turned camera sees a tilted rectangle. The result is
    // the upright box around it: a 10 by 10 view turned by 45 degrees gives about 14.1 by 14.1.
    const Vector2 corners[4] = {inv.Apply({0, 0}), inv.Apply({kReferenceWidth, 0}),
                                inv.Apply({0, kReferenceHeight}),
                                inv.Apply({kReferenceWidth, kReferenceHeight})};
    min = max = corners[0];
    for (const Vector2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
}

void Camera::OnEnable() {
    Prune();
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) != list.end()) return;
    // Kept in creation order so that "the first camera" does not depend on enable order.
    auto at = std::find_if(list.begin(), list.end(),
                           [this](const Ref<Camera>& r) { return r->instanceId() > instanceId(); });
    // Inserted before the first camera with a higher id: with 3 and 9 listed, 5 goes between them.
    // If there is none, it goes at the end.
    list.insert(at, Ref<Camera>(this));
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

// A camera tagged MainCamera wins wherever it stands in the list. Otherwise the earliest created
// active one is used, or null if there is none.
Camera* Camera::main() {
    Prune();
    Camera* first = nullptr;
    for (auto& r : Enabled()) {
        Camera* c = r.get();
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    Prune();
    std::vector<Camera*> out;
    for (auto& r : Enabled())
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    // Lower depth comes first, and the stable sort leaves cameras of equal depth in creation
    // order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

}  // namespace eng
