#pragma once
// Reading PNG files with a bound on their size, checked from the header before any pixel is
// decoded: a file of a few bytes may declare billions of pixels.
#include <SDL2/SDL_surface.h>

#include <string>

namespace eng::render {

// The largest width and height of an image the game loads.
inline constexpr int kMaxImageSide = 8192;

// The width and height a PNG file declares. False with `error` set when the file cannot be
// read or is not a PNG.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error);

// The file's pixels as a new RGBA surface (the caller frees it), or null with `error` set: not a
// PNG, larger than kMaxImageSide on a side (with the size), or damaged.
SDL_Surface* LoadPngSurface(const std::string& path, std::string& error);

}  // namespace eng::render
