#pragma once
// Loading PNG pixels for image sprites.
#include <memory>
#include <string>

#include "platform/render/sprite.h"

namespace eng::render {

// The image converted to RGBA, or nothing with `error` set (see LoadPngSurface).
std::shared_ptr<const SpriteImage> LoadSpriteImage(const std::string& path, std::string& error);

}  // namespace eng::render
