#pragma once
// What the UI event system hands to the components that handle pointer and navigation events.
// A component handles an event by deriving from its handler interface:
//
//   class C_DragButtonObject : public eng::Component, public eng::IBeginDragHandler,
//                              public eng::IDragHandler, public eng::IEndDragHandler,
//                              public eng::IDropHandler { ... };
//
// Events go to the object under the pointer, or to the nearest parent that handles them.
// Only enabled components on active objects receive them. Positions are screen points:
// reference pixels, y up, origin at the bottom-left corner (the same as canvas space).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

class GameObject;
class Component;
class Canvas;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the object of the visual that was hit
    Component* graphic = nullptr;      // the visual itself
    Canvas* canvas = nullptr;          // its root canvas
    int depth = 0;                     // draw index: higher is on top
    int sortingOrder = 0;              // of the canvas
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

enum class PointerButton { Left, Right, Middle };

class PointerEventData {
public:
    int64_t pointerId = -1;  // -1 the mouse, otherwise the finger
    PointerButton button = PointerButton::Left;
    Vector2 position;       // now
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;    // wheel notches, y up away from the user
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // real time of the last click

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit by the press, handler or not
    Ref<GameObject> pointerDrag;      // the object being dragged

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
    bool used = false;  // a handler consumed the move (a slider changing its value)
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& e) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};

}  // namespace eng
