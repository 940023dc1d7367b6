/*
 * Wraps a decoded PNG in a shared SpriteImage, whose last owner frees the surface.
 */
#include "platform/render/sprite_image.h"

#include <atomic>

#include "platform/render/png_file.h"

namespace eng::render {

std::shared_ptr<const SpriteImage> LoadSpriteImage(const std::string& path, std::string& error) {
    // Atomic, so loads on several threads get distinct ids; 0 stays the unset value.
    static std::atomic<std::uint64_t> nextId{1};
    SDL_Surface* rgba = LoadPngSurface(path, error);
    if (!rgba) return nullptr;
    auto image = std::make_shared<SpriteImage>();
    image->path = path;
    image->surface = std::shared_ptr<SDL_Surface>(rgba, SDL_FreeSurface);
    image->id = nextId++;
    return image;
}

}  // namespace eng::render
