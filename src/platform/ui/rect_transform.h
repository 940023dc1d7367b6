#pragma once
// Rectangles of UI elements. Canvas space is one unit per reference pixel, y up from the
// bottom-left corner of the 1280 x 720 screen, so an element's world position is its place
// on the screen. An element's rectangle comes from its parent's: the anchors pick a point or a
// stretch of the parent rectangle, the size delta adds to that stretch, and the pivot is the
// point of the rectangle that sits at the element's position.
//
// The object's transform keeps the placement (relative to the parent's pivot), so tweens,
// physics and code that move transforms move UI elements as well. The anchored position is the
// same placement seen from the anchors. It is kept when the parent is resized or when the
// element changes parent without being moved, as layouts expect.
//
// In content, place UI elements with `anchoredPosition` on the RectTransform; an object-level
// `position` is the placement relative to the parent's pivot and wins when both are given.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"

namespace eng {

class Canvas;

constexpr float kCanvasWidth = 1280.f;
constexpr float kCanvasHeight = 720.f;

// An axis-aligned rectangle; (x, y) is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    // The point at normalised coordinates (0, 0) bottom-left .. (1, 1) top-right.
    Vector2 PointAt(Vector2 t) const { return {x + width * t.x, y + height * t.y}; }
    bool operator==(const Rect&) const = default;
    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
    PURRO_COMPONENT(RectTransform)
public:
    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("pivot", pivot_);
        v("sizeDelta", sizeDelta_);
        v("anchoredPosition", anchoredPosition_);
    }
    void Awake() override;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    // These keep the anchored position (the element moves with its new anchors or pivot).
    void SetAnchorMin(Vector2 a);
    void SetAnchorMax(Vector2 a);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 p);
    void SetSizeDelta(Vector2 s) { sizeDelta_ = s; }
    // Sets the size along one axis, whatever the anchors stretch.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 p);

    // The rectangle in the element's own space: the pivot at (0, 0).
    Rect rect() const;
    Vector2 size() const;
    // The corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    // Keeps the anchored position when the parent's rectangle or the parent changed since the
    // last call (the UI system calls it every frame, top-down; the accessors call it too).
    void SyncPlacement();

    // Size and pivot of the rectangle children are laid out in: a root canvas is the screen,
    // an object without a RectTransform is a point.
    static Vector2 ParentSpaceSize(const GameObject* parent, Vector2* pivot);
    // Where the anchors put the pivot, relative to the parent's pivot, in the parent's space.
    Vector2 AnchorReference() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{};
    // What SyncPlacement saw last.
    bool synced_ = false;
    Ref<GameObject> syncParent_;
    Vector2 syncReference_{};
    Vector2 syncLocal_{};
};

// The rectangle of any object under a canvas, in its own space: its RectTransform's, the
// screen for a root canvas, an empty rectangle at the object's position otherwise.
Rect UIRectOf(const GameObject* go);

class RectTransformUtility {
public:
    // The screen point (reference pixels, y up, origin bottom-left) in the rectangle's own
    // space. False when the element is collapsed (scale 0) and no point maps onto it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   Vector2& localPoint);
    static bool ScreenPointToLocalPointInRectangle(const Transform* transform, Vector2 screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
};

}  // namespace eng
