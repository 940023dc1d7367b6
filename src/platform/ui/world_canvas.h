#pragma once
// A canvas that hangs in the world: its elements sit over a point of the play field (the
// object the canvas hangs under, plus an offset in world units) as the main camera sees it,
// and grow and shrink with the camera's zoom. Bars and labels over characters use it.
//
//   - name: HPBar                       # a child of the character
//     components:
//       - {type: Canvas, sortingOrder: -5}
//       - {type: WorldCanvas, offset: [0, 1.4], referenceSize: 5}
//     children:
//       - name: Bar                     # laid out around the point, in reference pixels
//         components:
//           - {type: RectTransform, sizeDelta: [70, 8]}
//
// The canvas never takes the pointer: a press on a character goes to the game, not to the
// bar over it. Until the canvas has been placed once its elements are not drawn, so a bar
// never shows for a frame at the middle of the screen.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class CanvasGroup;

class WorldCanvas : public Component {
    PURRO_COMPONENT(WorldCanvas)
public:
    Ref<Transform> anchor;    // the followed point; empty: the object the canvas hangs under
    Vector2 offset;           // world units from the anchor
    float referenceSize = 0;  // camera half-height at which the elements have their own size; 0: never scaled

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(anchor);
        PURRO_FIELD(offset);
        PURRO_FIELD(referenceSize, checks::Range(0.0f, 1000.0f));
    }
    void Awake() override;
    void LateUpdate() override;

    // Moves the elements over the point now (LateUpdate does it every frame, after the camera).
    void Place();
    // The canvas point (reference pixels, y up) of a world point as the main camera sees it,
    // and the zoom factor against `refSize`; false without a camera.
    static bool CanvasPointOf(Vector3 world, float refSize, Vector2& point, float& zoom);
    // The point the canvas follows, in world units.
    Vector3 FollowedPoint() const;
    bool placed() const { return placed_; }

private:
    struct Element {
        Ref<RectTransform> rect;
        Vector2 base;  // its own anchored position, around the point
        Vector3 scale;
    };
    void Capture();
    std::vector<Element> elements_;
    bool captured_ = false;
    bool placed_ = false;
    Ref<CanvasGroup> group_;
    float alpha_ = 1;  // the group's own alpha, shown once placed
};

}  // namespace eng
