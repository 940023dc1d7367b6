/*
 * Keeps the child elements of a canvas over a world point by rewriting their positions and scales
 * in every LateUpdate. Awake hides the group; the first Place that finds a camera records each
 * child's own layout and shows the group. Later calls start from that record and not from the
 * current values, so shift and zoom never pile up. A child added after the recording is not moved.
 */
#include "platform/ui/world_canvas.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/ui/canvas.h"

namespace eng {

PURRO_REGISTER_COMPONENT(WorldCanvas)

void WorldCanvas::Awake() {
    CanvasGroup* g = GetComponent<CanvasGroup>();
    if (!g) g = gameObject()->AddComponent<CanvasGroup>();
    if (g) {
        // Over the play field a press belongs to the game.
        g->blocksRaycasts = false;
        g->interactable = false;
        alpha_ = g->alpha;
        if (!placed_) g->alpha = 0;
    }
    group_ = g;
}

void WorldCanvas::LateUpdate() { Place(); }

Vector3 WorldCanvas::FollowedPoint() const {
    const Transform* t = anchor ? anchor.get() : nullptr;
    if (!t && gameObject()->parent()) t = gameObject()->parent()->transform();
    Vector3 p = t ? t->position() : Vector3{};
    return {p.x + offset.x, p.y + offset.y, p.z};
}

bool WorldCanvas::CanvasPointOf(Vector3 world, float refSize, Vector2& point, float& zoom) {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector3 s = cam->WorldToScreenPoint(world);  // y down
    point = {s.x, kCanvasHeight - s.y};
    // With refSize 5, a camera half-height of 10 gives 0.5, so elements shrink as the view widens.
    zoom = refSize > 0 ? refSize / cam->orthographicSize() : 1.f;
    return true;
}

void WorldCanvas::Capture() {
    captured_ = true;
    elements_.clear();
    for (auto& child : gameObject()->children())
        if (auto* rt = child->GetComponent<RectTransform>())
            elements_.push_back(
                {Ref<RectTransform>(rt), rt->anchoredPosition(), child->transform()->localScale()});
}

void WorldCanvas::Place() {
    Vector2 point;
    float zoom = 1;
    // Without a camera nothing changes and a hidden group stays hidden; the next frame tries
    // again.
    if (!CanvasPointOf(FollowedPoint(), referenceSize, point, zoom)) return;
    if (!captured_) Capture();
    // The children's anchored positions are measured from the screen's middle.
    const Vector2 shift{point.x - kCanvasWidth * 0.5f, point.y - kCanvasHeight * 0.5f};
    for (Element& e : elements_) {
        if (!e.rect) continue;
        // A base of (0, 20) at zoom 0.5 and shift (100, 50) lands at (100, 60).
        e.rect->SetAnchoredPosition({shift.x + e.base.x * zoom, shift.y + e.base.y * zoom});
        e.rect->transform()->SetLocalScale({e.scale.x * zoom, e.scale.y * zoom, e.scale.z});
    }
    if (!placed_ && group_) group_->alpha = alpha_;
    placed_ = true;
}

}  // namespace eng
