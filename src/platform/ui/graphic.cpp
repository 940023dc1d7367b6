/*
 * Gives a graphic its RectTransform and combines colour, state tint and group fade for drawing.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"

namespace eng {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = MultiplyCapped(color, tint_);
    c.a *= groupAlpha;
    return c;
}

}  // namespace eng
