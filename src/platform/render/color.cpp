#include "platform/render/color.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

namespace {
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

SDL_Color Color::ToSDL() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[k] = hi * 16 + lo;
    }
    return Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

SDL_Color Modulate(SDL_Color c, const Color& tint) {
    return {ToByte(c.r / 255.0f * tint.r), ToByte(c.g / 255.0f * tint.g), ToByte(c.b / 255.0f * tint.b),
            ToByte(c.a / 255.0f * tint.a)};
}

}  // namespace eng::render
