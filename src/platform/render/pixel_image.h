#pragma once
// Pixels read back from a render target, RGBA bytes row by row (tests and screenshots).
#include <SDL2/SDL_pixels.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::render {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    SDL_Color At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Writes through a temporary file and a rename, so a reader never sees half a PNG.
bool SavePng(const PixelImage& image, const std::string& path, std::string& error);
// Loads a PNG (for tests that check what was written).
PixelImage LoadPng(const std::string& path, std::string& error);

}  // namespace eng::render
