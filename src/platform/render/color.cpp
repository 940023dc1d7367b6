/*
 * Turns float colours into SDL's 8-bit ones and tints 8-bit colours, both through one clamping,
 * rounding helper.
 */
#include "platform/render/color.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Clamping first keeps the cast in range: 1.2 gives 255, 0.5 gives 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

SDL_Color Color::ToSDL() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

}  // namespace eng

namespace eng::render {

SDL_Color Modulate(SDL_Color c, const Color& tint) {
    return {ToByte(c.r / 255.0f * tint.r), ToByte(c.g / 255.0f * tint.g), ToByte(c.b / 255.0f * tint.b),
            ToByte(c.a / 255.0f * tint.a)};
}

}  // namespace eng::render
