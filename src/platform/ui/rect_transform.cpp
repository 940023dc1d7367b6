/*
 * Works out UI rectangles from anchors, pivot and size delta, and keeps each element's transform
 * and anchored position in agreement. Sizes are resolved by walking up the parents until a root
 * canvas or an object without a rectangle ends the walk. SyncPlacement compares the transform with
 * what it saw last and decides which of the two positions is to follow the other. The setters for
 * position, anchors and pivot sync first, so that they start from a current anchored position. The
 * point tests at the end undo the world matrix and then work in local space.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace eng {

PURRO_REGISTER_COMPONENT(RectTransform)

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A component of exactly this type (layout runs for every element every frame: no casts).
template <class T>
T* Exact(const GameObject* g) {
    const TypeInfo* want = &T::StaticType();
    for (auto& c : g->components())
        if (&c->Type() == want) return static_cast<T*>(c.get());
    return nullptr;
}

bool IsRootCanvasObject(const GameObject* g) {
    const Canvas* c = Exact<Canvas>(g);
    return c && c->enabled() && c->isRootCanvas();
}
}  // namespace

// `pivot` may be null when just the size is wanted. A parent that is neither a root canvas nor has
// a RectTransform yields size zero, so anchors have no effect under it and the size delta alone
// gives the child's size.
Vector2 RectTransform::ParentSpaceSize(const GameObject* parent, Vector2* pivot) {
    if (pivot) *pivot = {0.5f, 0.5f};
    if (!parent) return {};
    if (IsRootCanvasObject(parent)) return {kCanvasWidth, kCanvasHeight};
    if (const RectTransform* rt = Exact<RectTransform>(parent)) {
        if (pivot) *pivot = rt->pivot_;
        return rt->size();
    }
    return {};
}

Vector2 RectTransform::size() const {
    GameObject* g = gameObject();
    if (IsRootCanvasObject(g)) return {kCanvasWidth, kCanvasHeight};
    Vector2 parent = ParentSpaceSize(g->parent(), nullptr);
    // A parent 1280 wide with anchors 0 and 1 and a size delta of -40 gives 1240. When both
    // anchors are equal the first term is zero and the size is the delta itself.
    return Mul(parent, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    GameObject* g = gameObject();
    Vector2 pv = pivot_;
    // The canvas is centred on its origin whatever pivot is stored here, matching the pivot
    // ParentSpaceSize reports to its children.
    if (IsRootCanvasObject(g)) pv = {0.5f, 0.5f};
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    Vector2 parentPivot;
    Vector2 parent = ParentSpaceSize(gameObject()->parent(), &parentPivot);
    // For stretched anchors the reference lies between them at the pivot's fraction. With a parent
    // 400 wide and pivoted at its centre, anchors 0 and 1 and pivot 0.25 give 100 - 200 = -100.
    Vector2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Mul(parent, anchor) - Mul(parent, parentPivot);
}

void RectTransform::Awake() { SyncPlacement(); }

// The test in each case is whether the transform still sits where the last sync left it. If so,
// the anchored position wins and the transform is moved; if not, something moved the element, and
// the anchored position is derived from its new place.
void RectTransform::SyncPlacement() {
    GameObject* g = gameObject();
    if (!g || g->isTemplate()) return;
    if (IsRootCanvasObject(g)) return;  // the canvas places it
    Transform* t = transform();
    Vector3 local3 = t->localPosition();
    Vector2 local{local3.x, local3.y};
    GameObject* parent = g->parent();
    Vector2 ref = AnchorReference();
    bool keepAnchored = false;
    if (!synced_) {
        // Placed by its anchored position unless something placed the transform already.
        keepAnchored = local == Vector2{};
    } else if (syncParent_.get() != parent) {
        keepAnchored = local == syncLocal_;  // re-parented without moving
    } else if (ref != syncReference_) {
        keepAnchored = local == syncLocal_;  // the parent was resized
    }
    // Say the parent grows from 400 to 600 and the reference goes from -200 to -300. An untouched
    // element anchored at 50 moves from -150 to -250; one that a tween had put at -120 stays there
    // and its anchored position becomes 180.
    if (keepAnchored) {
        local = ref + anchoredPosition_;
        t->SetLocalPosition({local.x, local.y, local3.z});
    }
    anchoredPosition_ = local - ref;
    synced_ = true;
    syncParent_ = parent;
    syncReference_ = ref;
    syncLocal_ = local;
}

Vector2 RectTransform::anchoredPosition() {
    SyncPlacement();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    // Brings syncReference_ up to date before it is used below. On a template the sync does
    // nothing and just the field is stored.
    SyncPlacement();
    anchoredPosition_ = p;
    if (gameObject()->isTemplate()) return;
    Vector2 local = syncReference_ + p;
    Vector3 l3 = transform()->localPosition();
    transform()->SetLocalPosition({local.x, local.y, l3.z});
    // Recorded so that the next sync doesn't take this move for one made from outside.
    syncLocal_ = local;
}

void RectTransform::SetAnchorMin(Vector2 a) { SetAnchors(a, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 a) { SetAnchors(anchorMin_, a); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Must be read before the anchors change, because the sync below can overwrite
    // anchoredPosition_ with a value derived from the transform.
    Vector2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    synced_ = false;
    SyncPlacement();  // fresh reference; the transform sits where the old anchors put it
    SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vector2 p) {
    Vector2 ap = anchoredPosition();
    pivot_ = p;
    synced_ = false;
    SyncPlacement();
    SetAnchoredPosition(ap);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float s) {
    // The inverse of size(): under a parent 1280 wide, anchors 0.25 and 0.75 already span 640, so
    // asking for 700 stores a delta of 60.
    Vector2 parent = ParentSpaceSize(gameObject()->parent(), nullptr);
    if (axis == RectAxis::Horizontal) sizeDelta_.x = s - parent.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = s - parent.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    Rect r = rect();
    Affine2 m = transform()->WorldMatrix();
    Vector2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    for (int i = 0; i < 4; ++i) corners[i] = {c[i].x, c[i].y, 0};
}

Rect UIRectOf(const GameObject* go) {
    if (!go) return {};
    if (IsRootCanvasObject(go))
        return {-kCanvasWidth * 0.5f, -kCanvasHeight * 0.5f, kCanvasWidth, kCanvasHeight};
    if (const RectTransform* rt = Exact<RectTransform>(go)) return rt->rect();
    return {};
}

namespace {
bool ToLocal(const Transform* t, Vector2 screen, Vector2& out) {
    if (!t) return false;
    Affine2 m = t->WorldMatrix();
    // A determinant this close to zero means the matrix can't be inverted; `out` is left
    // untouched.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    out = m.Inverse().Apply(screen);
    return true;
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    return rect && ToLocal(rect->transform(), screenPoint, localPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform* transform, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    return ToLocal(transform, screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Vector2 local;
    // Testing in local space makes this right for rotated and scaled elements too. Points on the
    // edge count as inside.
    return rect && ToLocal(rect->transform(), screenPoint, local) && rect->rect().Contains(local);
}

}  // namespace eng
