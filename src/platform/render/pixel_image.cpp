/*
 * Converts between the in-memory RGBA image and PNG files. Saving wraps the pixels in a surface,
 * encodes it beside the target and renames it into place; loading copies the surface from
 * LoadPngSurface. On failure both set `error`, and loading returns an empty image.
 */
#include "platform/render/pixel_image.h"

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

#include "platform/render/png_file.h"

namespace eng::render {

bool SavePng(const PixelImage& image, const std::string& path, std::string& error) {
    if (image.Empty()) {
        error = "empty image";
        return false;
    }
    // The surface borrows the image's own bytes, so they must stay in place until it is freed;
    // encoding just reads them.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    std::string tmp = path + ".tmp";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(s);
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

PixelImage LoadPng(const std::string& path, std::string& error) {
    PixelImage out;
    SDL_Surface* s = LoadPngSurface(path, error);
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Rows are copied singly because a surface's pitch may exceed width * 4, while PixelImage
    // stores them without padding.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * s->w * 4],
                    static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace eng::render
