/*
 * Keeps a number within its range and ties it to a track on screen in both directions. Pointer,
 * keys and setters all end in Set, which constrains the number, moves the fill and handle elements
 * and fires the event if it changed. The other way, a pointer position is measured along the
 * rectangle from TrackArea, made a share of 0..1 and scaled to the range. grabOffset_ carries the
 * grip on the handle from the press to the drags after it. DrawUI places the elements again and,
 * when there are none, draws a cached mesh.
 */
#include "platform/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Slider)

namespace {
// Radius of the self-drawn handle in a rectangle of that thickness.
float HandleRadius(float thickness) { return std::max(4.f, std::min(thickness * 0.5f - 1.f, 15.f)); }
}  // namespace

// The ends are sorted first, so minValue may be the larger one. NaN becomes the low end, because
// std::clamp would let it through.
float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::Set(float v, bool notify) {
    float nv = Constrain(v);
    // Compared after constraining: at the top of 0..1, asking for 5 changes nothing and fires
    // nothing. This also stops a listener that sets the same value again from looping.
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. Swapped ends work: from 10 to 0, a value of 10 gives 0 and
    // a value of 0 gives 1.
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

// Only the anchors along the slider's axis move. At t = 0.25 the fill spans 0 to 0.25 with the
// handle at 0.25; reversed, it spans 0.75 to 1 with the handle at 0.75.
void Slider::UpdateVisuals() {
    float t = std::clamp(normalizedValue(), 0.f, 1.f);
    float from = reversed() ? 1 - t : 0, to = reversed() ? 1 : t;
    auto place = [&](RectTransform* rt, Vector2 min, Vector2 max) {
        if (rt->anchorMin() != min || rt->anchorMax() != max) rt->SetAnchors(min, max);
    };
    if (RectTransform* f = fillRect.get()) {
        if (horizontal()) place(f, {from, f->anchorMin().y}, {to, f->anchorMax().y});
        else place(f, {f->anchorMin().x, from}, {f->anchorMax().x, to});
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reversed() ? 1 - t : t;
        if (horizontal()) place(h, {at, h->anchorMin().y}, {at, h->anchorMax().y});
        else place(h, {h->anchorMin().x, at}, {h->anchorMax().x, at});
    }
}

// Anchors are shares of the parent's rectangle, so the parent of the handle, or of the fill
// without a handle, is the track. False when that part has no parent.
bool Slider::TrackArea(const Transform*& space, Rect& track) const {
    const RectTransform* part = handleRect.get() ? handleRect.get() : fillRect.get();
    if (part) {
        GameObject* area = part->gameObject()->parent();
        if (!area) return false;
        space = area->transform();
        track = UIRectOf(area);
        return true;
    }
    space = transform();
    Rect r = UIRectOf(gameObject());
    if (horizontal()) {
        // The ends are pulled in by the handle's radius so that it stays inside. A slider 200 wide
        // and 20 high has radius 9 and a track of 182.
        float pad = HandleRadius(r.height);
        track = {r.x + pad, r.y, std::max(0.f, r.width - 2 * pad), r.height};
    } else {
        float pad = HandleRadius(r.width);
        track = {r.x, r.y + pad, r.width, std::max(0.f, r.height - 2 * pad)};
    }
    return true;
}

void Slider::FollowPointer(const PointerEventData& e) {
    const Transform* space = nullptr;
    Rect track;
    if (!TrackArea(space, track)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(space, e.position, local)) return;
    // On a track from 10 with width 200, a pointer at 60 gives 0.25, or 0.75 when reversed. A
    // track without length gives 0.
    float t = horizontal() ? (track.width > 0 ? (local.x - grabOffset_ - track.xMin()) / track.width : 0)
                           : (track.height > 0 ? (local.y - grabOffset_ - track.yMin()) / track.height : 0);
    t = std::clamp(t, 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    // Zero for a press on the bare track, which makes the value jump to the pointer.
    grabOffset_ = 0;
    const Transform* space = nullptr;
    Rect track;
    Vector2 local;
    if (TrackArea(space, track) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(space, e.position, local)) {
        // Taken by the handle: it keeps its place under the pointer instead of jumping.
        float t = std::clamp(normalizedValue(), 0.f, 1.f);
        if (reversed()) t = 1 - t;
        Vector2 at = track.PointAt(horizontal() ? Vector2{t, 0.5f} : Vector2{0.5f, t});
        bool onHandle = false;
        if (const RectTransform* h = handleRect.get()) {
            onHandle = RectTransformUtility::RectangleContainsScreenPoint(h, e.position);
            // Brought into the track's space, the one FollowPointer measures in, so the offset can
            // be subtracted there.
            Vector2 hp = space->InverseTransformPoint(Vector2(h->transform()->position()));
            at = hp;
        } else {
            Rect own = UIRectOf(gameObject());
            float radius = HandleRadius(horizontal() ? own.height : own.width);
            onHandle = (local - at).magnitude() <= radius + 2;
        }
        if (onHandle) grabOffset_ = horizontal() ? local.x - at.x : local.y - at.y;
    }
    // Applied at the press already, so a tap on the track sets the value without a drag.
    FollowPointer(e);
}

// The slider follows from the first movement. UISystem::PointerDown turns the threshold on again
// at each press, so this has to be repeated each time.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    FollowPointer(e);
}

// True for a direction along the slider even at the end of the range, so the focus stays here;
// directions across it return false and move the focus on.
bool Slider::HandleMove(MoveDirection dir) {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    int sign = 0;
    if (horizontal()) {
        if (dir == MoveDirection::Right) sign = 1;
        else if (dir == MoveDirection::Left) sign = -1;
    } else {
        if (dir == MoveDirection::Up) sign = 1;
        else if (dir == MoveDirection::Down) sign = -1;
    }
    if (sign == 0) return false;
    if (reversed()) sign = -sign;
    // A range of 0..1 steps by 0.1; whole numbers step by 1 in 0..10 and by 5 in 0..100.
    float step = wholeNumbers ? 1.f : (maxValue - minValue) * 0.1f;
    if (wholeNumbers && std::fabs(maxValue - minValue) > 20) step = std::round((maxValue - minValue) * 0.05f);
    SetValue(value_ + step * static_cast<float>(sign));
    return true;
}

void Slider::DrawUI(UIDrawContext& ctx) {
    // Ahead of the early return, so elements also follow a value that did not pass through Set,
    // such as one loaded from content.
    UpdateVisuals();
    if (fillRect.get() || handleRect.get() || targetGraphic.get()) return;  // its images draw it
    const Rect& r = ctx.rect;
    if (r.width <= 2 || r.height <= 2) return;
    Color tint = currentTint();
    float a = std::min(1.f, tint.a) * ctx.alpha;
    if (a <= 0) return;
    // Alpha is split off and given to DrawMesh as a tint, so a fade does not rebuild the mesh.
    Color rgb = tint.WithAlpha(1);
    float t = std::clamp(normalizedValue(), 0.f, 1.f);
    if (reversed()) t = 1 - t;
    bool hz = horizontal();
    float cross = hz ? r.height : r.width;
    float radius = HandleRadius(cross);
    float thick = std::clamp(cross * 0.28f, 4.f, 10.f);
    Rect track = hz ? Rect{r.x + radius, r.center().y - thick * 0.5f, r.width - 2 * radius, thick}
                    : Rect{r.center().x - thick * 0.5f, r.y + radius, thick, r.height - 2 * radius};
    Vector2 at = hz ? Vector2{track.x + track.width * t, track.center().y}
                    : Vector2{track.center().x, track.y + track.height * t};
    Color trackC = MultiplyCapped(trackColor, rgb), fillC = MultiplyCapped(fillColor, rgb),
          handleC = MultiplyCapped(handleColor, rgb);
    if (mesh_.Stale({r.x, r.y, r.width, r.height, t, static_cast<float>(direction), trackC.r, trackC.g,
                     trackC.b, fillC.r, fillC.g, fillC.b, handleC.r, handleC.g, handleC.b})) {
        std::vector<render::Shape> shapes;
        ui_draw::NeonStyle back;
        back.fill = Color{0.02f, 0.05f, 0.13f, 0.95f};
        back.border = trackC.WithAlpha(0.8f);
        back.borderWidth = 1.5f;
        shapes.push_back(ui_draw::NeonShape(ui_draw::RoundedRect(track, thick * 0.5f, 4), back));
        bool fromMax = reversed();
        Rect filled = track;
        if (hz) {
            filled.width = fromMax ? track.xMax() - at.x : at.x - track.x;
            if (fromMax) filled.x = at.x;
        } else {
            filled.height = fromMax ? track.yMax() - at.y : at.y - track.y;
            if (fromMax) filled.y = at.y;
        }
        if (filled.width > 0.5f && filled.height > 0.5f) {
            ui_draw::NeonStyle lit;
            lit.fill = fillC;
            lit.glow = fillC.WithAlpha(0.6f);
            lit.glowRadius = 8;
            shapes.push_back(ui_draw::NeonShape(ui_draw::RoundedRect(filled, thick * 0.5f, 4), lit));
        }
        ui_draw::NeonStyle knob;
        knob.fill = Color{0.95f, 0.98f, 1.0f, 1};
        knob.border = handleC;
        knob.borderWidth = 3;
        knob.glow = handleC.WithAlpha(0.75f);
        knob.glowRadius = 9;
        // With radius 9 the knob is a square of 14 whose corner radius of 7 makes it a circle.
        Rect kr{at.x - radius + 2, at.y - radius + 2, 2 * radius - 4, 2 * radius - 4};
        shapes.push_back(ui_draw::NeonShape(ui_draw::RoundedRect(kr, kr.width * 0.5f, 8), knob));
        mesh_.mesh = render::BuildSpriteMesh(shapes);
    }
    ui_draw::DrawMesh(ctx, mesh_, {1, 1, 1, a});
}

}  // namespace eng
