#pragma once
// A canvas is a screen of UI: its children are UI elements laid out on the 1280 x 720
// reference screen and drawn in hierarchy order (later siblings on top). Canvases are drawn
// by sort order, lowest first; a canvas inside another one is drawn as part of it.
//
//   - name: MenuCanvas
//     components:
//       - type: Canvas
//         sortingOrder: 10
//         firstSelected: MenuCanvas/Buttons/Start   # focused when the screen opens
//         backButton: MenuCanvas/Back               # pressed by Escape / pad B
//
// Besides the canvas: CanvasGroup fades a subtree and turns its input off, RectMask2D clips
// the drawing and the pointer hits of its descendants to its rectangle, and BackButton marks
// the button that Escape / pad B press when the canvas names none.
#include "platform/core/component.h"
#include "platform/content/reflect.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class Canvas : public Component {
    PURRO_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    Ref<GameObject> firstSelected;
    Ref<GameObject> backButton;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(sortingOrder);
        PURRO_FIELD(firstSelected);
        PURRO_FIELD(backButton);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // No canvas above it: it lays out on the screen and has a draw order of its own.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Puts a root canvas's object on the screen: centre (640, 360), no rotation, scale 1.
    void PlaceOnScreen();
    // When the canvas was enabled last (later ones are "newer" screens).
    uint64_t enableSerial() const { return enableSerial_; }

private:
    uint64_t enableSerial_ = 0;
};

class CanvasGroup : public Component {
    PURRO_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(alpha);
        PURRO_FIELD(interactable);
        PURRO_FIELD(blocksRaycasts);
    }
};

class RectMask2D : public Component {
    PURRO_COMPONENT(RectMask2D)
public:
    template <class V>
    void Fields(V&) {}
};

class BackButton : public Component {
    PURRO_COMPONENT(BackButton)
public:
    template <class V>
    void Fields(V&) {}
};

// The canvas an object is drawn on (its root canvas), or null.
Canvas* CanvasOf(const GameObject* go);

}  // namespace eng
