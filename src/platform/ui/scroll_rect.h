#pragma once
// A scroll view: the content element moves inside the viewport when dragged or scrolled with
// the wheel, stays within it (clamped, or pulled back elastically after the drag) and keeps
// gliding a little after a flick. The viewport clips what it shows (drawing and pointer hits).
//
//   - name: List
//     components:
//       - type: ScrollRect
//         content: { path: Canvas/List/Content, component: RectTransform }
//         vertical: true
//         horizontal: false
//     children:
//       - name: Content
//         components: [{ type: RectTransform, anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1] }]
//
// The viewport is the scroll view itself unless `viewport` names another element. With
// `boundsIncludeChildren` the content's extent also covers its active children, so a list
// built by code needs no size of its own.
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace eng {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    PURRO_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to settle back after an overshoot
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 40;     // pixels per wheel notch
    bool clipContent = true;
    bool boundsIncludeChildren = false;
    UIEvent<> onValueChanged;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(content);
        PURRO_FIELD(viewport);
        PURRO_FIELD(horizontal);
        PURRO_FIELD(vertical);
        PURRO_FIELD(movementType);
        PURRO_FIELD(elasticity);
        PURRO_FIELD(inertia);
        PURRO_FIELD(decelerationRate);
        PURRO_FIELD(scrollSensitivity);
        PURRO_FIELD(clipContent);
        PURRO_FIELD(boundsIncludeChildren);
        PURRO_FIELD(onValueChanged);
    }

    ScrollRect* AsScrollRect() override { return this; }
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    // 0 at the left / bottom end, 1 at the right / top end.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    // Scrolls (at once) so that the element is inside the viewport; false when not in the content.
    bool ScrollTo(const GameObject* element);
    // Steps the movement after a drag: elastic return, clamping and inertia.
    void Advance(float dt);

    // The element that clips (the viewport's object).
    GameObject* viewportObject() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    // Content and view extents in the viewport's space.
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    Vector2 contentPosition();

    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStart_;
    Vector2 velocity_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace eng

PURRO_ENUM(eng::MovementType, Unrestricted, Elastic, Clamped)
