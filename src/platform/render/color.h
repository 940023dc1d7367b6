#pragma once
// Straight (not premultiplied) RGBA colour, 0..1 per channel.
#include <SDL2/SDL_pixels.h>

#include <optional>
#include <string_view>

namespace eng::render {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    SDL_Color ToSDL() const;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nothing when malformed.
std::optional<Color> ParseHexColor(std::string_view text);

// Multiplies an 8-bit colour by a tint, rounding.
SDL_Color Modulate(SDL_Color c, const Color& tint);

}  // namespace eng::render
