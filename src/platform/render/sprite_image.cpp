/*
 * Decodes an image file through SDL_image, converts it to RGBA pixels held by a shared owner, and
 * numbers each successful load.
 */
#include "platform/render/sprite_image.h"

#include <SDL2/SDL_image.h>

#include <atomic>

namespace eng::render {

std::shared_ptr<const SpriteImage> LoadSpriteImage(const std::string& path, std::string& error) {
    static std::atomic<std::uint64_t> nextId{1};
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto image = std::make_shared<SpriteImage>();
    image->path = path;
    // SDL_FreeSurface runs when the last owner lets go, so callers never free the pixels
    // themselves.
    image->surface = std::shared_ptr<SDL_Surface>(rgba, SDL_FreeSurface);
    image->id = nextId++;
    return image;
}

}  // namespace eng::render
