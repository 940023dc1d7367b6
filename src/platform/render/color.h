#pragma once
// The drawing back end's side of the engine colour: 8-bit SDL colours.
#include <SDL2/SDL_pixels.h>

#include "platform/core/math.h"

namespace eng::render {

using eng::Color;
using eng::ParseHexColor;

// Multiplies an 8-bit colour by a tint, rounding.
SDL_Color Modulate(SDL_Color c, const Color& tint);

}  // namespace eng::render
