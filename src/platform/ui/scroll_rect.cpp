/*
 * Moves a content element inside a viewport from drags, wheel steps, inertia and direct calls.
 * ComputeBounds measures both in the viewport's space, CalculateOffset turns that into the
 * correction that closes a gap at an edge, and the moves end in SetContentAnchoredPosition, which
 * marks the UI dirty and raises onValueChanged. A drag records its start in OnBeginDrag and
 * positions the content from it in OnDrag; Advance, run from LateUpdate, measures the speed during
 * the drag and uses it for gliding and elastic return afterwards.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(ScrollRect)

namespace {

// A critically damped spring step: e approximates exp(-omega * dt), so the result stays stable for
// long frames. The velocity is both read and written and must be kept between calls. dt must be
// above 0, since the overshoot branch divides by it; Advance sees to that.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

// Shortens an overshoot so that it grows ever more slowly and stays below the view's size: 100
// over in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign of the overshoot is kept.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return over;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

float& Axis(Vector2& v, int i) { return i == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int i) { return i == 0 ? v.x : v.y; }

}  // namespace

void ScrollRect::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    hasPrev_ = false;
}

GameObject* ScrollRect::viewportObject() const {
    if (RectTransform* v = viewport.get()) return v->gameObject();
    return gameObject();
}

// Both extents are axis-aligned boxes in the viewport's local space. All four corners of a
// rectangle are transformed, not just two, because a rotated element can have its extremes at any
// of them. Without content it returns false and leaves both results unset.
bool ScrollRect::ComputeBounds(Bounds& view, Bounds& cb) const {
    RectTransform* c = content.get();
    if (!c) return false;
    GameObject* vp = viewportObject();
    Rect vr = UIRectOf(vp);
    view = {vr.min(), vr.max()};
    Affine2 toView = vp->transform()->WorldMatrix().Inverse();
    bool any = false;
    auto grow = [&](const GameObject* g) {
        Rect r = UIRectOf(g);
        Affine2 m = toView * g->transform()->WorldMatrix();
        Vector2 pts[4] = {m.Apply(r.min()), m.Apply({r.xMax(), r.yMin()}), m.Apply(r.max()),
                          m.Apply({r.xMin(), r.yMax()})};
        for (Vector2 p : pts) {
            if (!any) {
                cb = {p, p};
                any = true;
            }
            cb.min = {std::min(cb.min.x, p.x), std::min(cb.min.y, p.y)};
            cb.max = {std::max(cb.max.x, p.x), std::max(cb.max.y, p.y)};
        }
    };
    grow(c->gameObject());
    // Everything below the content counts: a list of columns holds its cells a level down.
    if (boundsIncludeChildren)
        c->gameObject()->ForEachInTree([&](GameObject* g) {
            // Hidden objects and those waiting to be destroyed must not stretch the scroll range.
            if (!g->activeInHierarchy() || g->destroyPending()) return false;
            if (g != c->gameObject() && g->GetComponent<RectTransform>()) grow(g);
            return true;
        });
    // A content smaller than the view keeps to the side its pivot names.
    Vector2 size = cb.size(), viewSize = view.size();
    Vector2 centre = (cb.min + cb.max) * 0.5f;
    Vector2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i) {
        float excess = AxisOf(viewSize, i) - AxisOf(size, i);
        if (excess > 0) {
            // Pads the box to the view's size without moving the pivot's side. With a view 400
            // high, content from 0 to 100 and pivot y 1, the excess is 300 and the centre goes
            // from 50 to -100, so the box becomes -300 to 100 and the top stays put.
            Axis(centre, i) -= excess * (AxisOf(pivot, i) - 0.5f);
            Axis(size, i) = AxisOf(viewSize, i);
        }
    }
    cb = {centre - size * 0.5f, centre + size * 0.5f};
    return true;
}

// The correction needed after moving the content by delta, zero when no gap opens. With a view
// from 0 to 200 and content from -100 to 300, a delta of 150 puts the left edge at 50, so the
// offset is -50. ComputeBounds makes the content at least as large as the view, so one test per
// side is enough.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return offset;
    Vector2 min = cb.min, max = cb.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > view.min.x) offset.x = view.min.x - min.x;
        else if (max.x < view.max.x) offset.x = view.max.x - max.x;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < view.max.y) offset.y = view.max.y - max.y;
        else if (min.y > view.min.y) offset.y = view.min.y - min.y;
    }
    return offset;
}

Vector2 ScrollRect::contentPosition() {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition() : Vector2{};
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    // A locked axis keeps its present value, so callers may pass a full position. When nothing is
    // left to change, no event is raised.
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p == now) return;
    c->SetAnchoredPosition(p);
    if (auto* ui = UISystem::Current()) ui->MarkDirty();
    onValueChanged.Invoke();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewportObject()->transform(), e.position,
                                                                  local))
        return;
    // The pointer and content starts are kept as a pair: OnDrag works from them rather than adding
    // up small steps, so the content stays under the pointer even after it was held at an edge.
    pointerStartLocal_ = local;
    contentStart_ = contentPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewportObject()->transform(), e.position,
                                                                  local))
        return;
    Vector2 position = contentStart_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - contentPosition());
    // This puts the content exactly at its limit. Elastic movement then gives back a shortened
    // part of the overshoot: 100 past the edge of a 200 view has offset -100 and ends about 43
    // past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, cb;
        ComputeBounds(view, cb);
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    // A wheel turned away from the user shows what is above: the content moves down; one
    // pushed to the right shows what is to the right: the content moves left.
    Vector2 delta{-e.scrollDelta.x, -e.scrollDelta.y};
    if (vertical && !horizontal) {
        // A view that scrolls only vertically also takes a mostly sideways wheel: scrollDelta.x of
        // 1 becomes a delta.y of 1, which moves the content up and shows what is below.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = -delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = -delta.y;
        delta.y = 0;
    }
    Vector2 position = contentPosition() + delta * scrollSensitivity;
    if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - contentPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() { Advance(Time::unscaledDeltaTime()); }

void ScrollRect::Advance(float dt) {
    if (!content || dt <= 0) return;
    // Measured once, before either axis moves; it tells the elastic branch how far each edge is
    // from its resting place.
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 pos = contentPosition();
        for (int i = 0; i < 2; ++i) {
            bool enabled = i == 0 ? horizontal : vertical;
            if (!enabled) {
                Axis(velocity_, i) = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && AxisOf(offset, i) != 0) {
                float speed = AxisOf(velocity_, i);
                float target = AxisOf(pos, i) + AxisOf(offset, i);
                Axis(pos, i) = SmoothDamp(AxisOf(pos, i), target, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                // The last fraction of a pixel would take long: settle.
                if (std::fabs(target - AxisOf(pos, i)) < 0.5f) {
                    Axis(pos, i) = target;
                    speed = 0;
                }
                Axis(velocity_, i) = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the glide independent of the frame rate: at 0.135 a
                // speed of 1000 is about 367 after half a second and 135 after a whole one. Below
                // 1 it is cut to 0, since the decay alone would not reach it.
                float v = AxisOf(velocity_, i) * std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(velocity_, i) = v;
                Axis(pos, i) += v * dt;
            } else {
                Axis(velocity_, i) = 0;
            }
        }
        // Inertia may have carried the content past an edge in this step; this brings it back
        // before the move is applied.
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - contentPosition());
        Ref<ScrollRect> self(this);
        SetContentAnchoredPosition(pos);
        if (!self) return;  // a handler of the move took the view away
    }
    Vector2 now = contentPosition();
    // Blends the measured speed in gradually, so one uneven frame does not decide the flick: a dt
    // of 0.02 takes 20% of the new value, and from 0.1 up all of it. hasPrev_ is cleared in
    // OnDisable, so a position from before a pause is not read as movement.
    if (dragging_ && inertia && hasPrev_) {
        Vector2 fresh = (now - prevPosition_) / dt;
        float k = std::min(1.f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    prevPosition_ = now;
    hasPrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return {};
    Vector2 out;
    for (int i = 0; i < 2; ++i) {
        float range = AxisOf(cb.size(), i) - AxisOf(view.size(), i);
        // With nothing to scroll the division would be by almost zero, so the answer is one end or
        // the other.
        if (range <= 0.001f) Axis(out, i) = AxisOf(view.min, i) > AxisOf(cb.min, i) + 0.001f ? 1.f : 0.f;
        else Axis(out, i) = (AxisOf(view.min, i) - AxisOf(cb.min, i)) / range;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return;
    Vector2 pos = contentPosition();
    for (int i = 0; i < 2; ++i) {
        float range = AxisOf(cb.size(), i) - AxisOf(view.size(), i);
        // The inverse of normalizedPosition: the content's lower edge lies p times the range below
        // the view's. For a view from 0 to 200 and content 400 high, p = 1 asks for -200, which
        // lines up the top edges.
        float wantMin = AxisOf(view.min, i) - AxisOf(p, i) * range;
        Axis(pos, i) += wantMin - AxisOf(cb.min, i);
    }
    velocity_ = {};
    SetContentAnchoredPosition(pos);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    // The other axis is read back and passed on, so it keeps its place.
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

bool ScrollRect::ScrollTo(const GameObject* element) {
    RectTransform* c = content.get();
    if (!c || !element || !element->transform()->IsChildOf(c->transform())) return false;
    GameObject* vp = viewportObject();
    Rect vr = UIRectOf(vp);
    Affine2 m = vp->transform()->WorldMatrix().Inverse() * element->transform()->WorldMatrix();
    Rect er = UIRectOf(element);
    Vector2 pts[4] = {m.Apply(er.min()), m.Apply({er.xMax(), er.yMin()}), m.Apply(er.max()),
                      m.Apply({er.xMin(), er.yMax()})};
    Vector2 lo = pts[0], hi = pts[0];
    for (Vector2 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Vector2 shift;
    const float margin = 8;
    if (horizontal) {
        // An element already inside causes no move; one outside is brought in with 8 to spare.
        // When it sticks out on both sides, the side tested first wins, here the left and below
        // the top.
        if (lo.x < vr.xMin()) shift.x = vr.xMin() + margin - lo.x;
        else if (hi.x > vr.xMax()) shift.x = vr.xMax() - margin - hi.x;
    }
    if (vertical) {
        if (hi.y > vr.yMax()) shift.y = vr.yMax() - margin - hi.y;
        else if (lo.y < vr.yMin()) shift.y = vr.yMin() + margin - lo.y;
    }
    if (shift == Vector2{}) return true;
    Vector2 pos = contentPosition() + shift;
    // Near the ends of the content the 8 units of spare room could open a gap, so the target is
    // held to the limits, for elastic views too.
    if (movementType != MovementType::Unrestricted) pos += CalculateOffset(pos - contentPosition());
    velocity_ = {};
    SetContentAnchoredPosition(pos);
    return true;
}

}  // namespace eng
