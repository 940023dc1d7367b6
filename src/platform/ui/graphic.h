#pragma once
// What UI elements draw with, and the base of everything the UI system draws and hit-tests.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"
#include "platform/render/render.h"
#include "platform/tween/tween_targets.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class Selectable;
class ScrollRect;

// Handed to every visual while the UI pass draws it.
struct UIDrawContext {
    render::Painter& painter;
    render::TextRenderer& text;
    render::SpriteLibrary& sprites;
    Affine2 world;             // element space to canvas space
    render::Affine2 toScreen;  // element space to screen pixels (y down)
    Rect rect;                 // the element's rectangle, element space
    float alpha = 1;           // of the canvas groups above
    float time = 0;            // real seconds, for pulsing effects

    // Uniform size of one element unit on the screen (for line widths and font sizes).
    float Scale() const;
    // Axis-aligned screen box of a rectangle in element space.
    SDL_FRect ScreenBox(const Rect& r) const;
};

// Something the UI pass draws and the pointer can hit.
class UIVisual {
public:
    virtual ~UIVisual() = default;
    virtual void DrawUI(UIDrawContext& ctx) = 0;
    // Takes part in pointer hit tests (over its rectangle).
    virtual bool HitsPointer() const = 0;
};

// Base of the UI kit's components: lets the UI system sort them out with one cast.
class UIBehaviour : public Component {
public:
    virtual UIVisual* AsVisual() { return nullptr; }
    virtual Selectable* AsSelectable() { return nullptr; }
    virtual ScrollRect* AsScrollRect() { return nullptr; }
};

// A coloured visual: images, labels, gauges. Colour transitions of buttons and the like tint
// it on top of its own colour, so tweens of the colour and state changes do not fight.
class Graphic : public UIBehaviour, public UIVisual, public IColorTarget {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(color);
        PURRO_FIELD(raycastTarget);
    }

    UIVisual* AsVisual() override { return this; }
    bool HitsPointer() const override { return raycastTarget; }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    Color tint() const { return tint_; }
    void SetTint(Color t) { tint_ = t; }
    // The colour to draw: colour times tint (channels capped at 1), alpha times the groups'.
    Color DrawColor(float groupAlpha) const;

    void Awake() override;  // gives the object a RectTransform when it has none

private:
    Color tint_{1, 1, 1, 1};
};

// Channels multiplied, capped at 1 (tints may brighten up to white).
Color MultiplyCapped(Color a, Color b);

}  // namespace eng
