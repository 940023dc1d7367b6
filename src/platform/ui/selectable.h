#pragma once
// The base of every control the player can operate: buttons, sliders, toggles, switches.
// It is focusable by keys and pad (navigation), tints its target graphic by state (normal,
// highlighted by hover or focus, pressed, disabled) and can be switched off (`interactable`).
#include "platform/content/reflect.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

// Where focus goes from a control. Automatic picks the nearest control in the direction;
// Explicit goes only to the named neighbours.
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<GameObject> selectOnUp;
    Ref<GameObject> selectOnDown;
    Ref<GameObject> selectOnLeft;
    Ref<GameObject> selectOnRight;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(mode);
        PURRO_FIELD(selectOnUp);
        PURRO_FIELD(selectOnDown);
        PURRO_FIELD(selectOnLeft);
        PURRO_FIELD(selectOnRight);
    }
};

// Tints by state, multiplied into the target graphic's colour; above 1 brightens (capped).
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.35f, 1.35f, 1.35f, 1};
    Color pressedColor{0.65f, 0.65f, 0.65f, 1};
    Color selectedColor{1.2f, 1.2f, 1.2f, 1};
    Color disabledColor{0.45f, 0.45f, 0.5f, 0.5f};

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(normalColor);
        PURRO_FIELD(highlightedColor);
        PURRO_FIELD(pressedColor);
        PURRO_FIELD(selectedColor);
        PURRO_FIELD(disabledColor);
    }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by state; the graphic on the same object when unset
    ColorBlock colors;
    Navigation navigation;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(interactable);
        PURRO_FIELD(targetGraphic);
        PURRO_FIELD(colors);
        PURRO_FIELD(navigation);
    }

    Selectable* AsSelectable() override { return this; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Interactable, and no canvas group above turns input off.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    SelectionState currentState() const;
    Color currentTint() const;
    // Applies the state's tint to the target graphic (the UI system calls it before drawing).
    void RefreshTransition();

    bool isPointerInside() const { return pointerInside_ > 0; }
    bool isPointerDown() const { return pointerDown_; }
    bool isSelected() const;
    // Makes this the focused control.
    void Select();
    // Shows the pressed state for a moment (presses by key or pad have no pointer to hold).
    void FlashPressed(float seconds = 0.12f);

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}

    // Consumes a navigation move along its own axis (a slider changes its value): true when used.
    virtual bool HandleMove(MoveDirection) { return false; }

protected:
    void ResetPointerState();

private:
    int pointerInside_ = 0;  // pointers over it (mouse and fingers)
    bool pointerDown_ = false;
    float pressedUntil_ = -1;
};

}  // namespace eng

PURRO_ENUM(eng::NavigationMode, None, Horizontal, Vertical, Automatic, Explicit)
