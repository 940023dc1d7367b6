/*
 * Reads a PNG in two steps, so that its declared size is known before memory is spent on pixels.
 * ReadPngSize parses the fixed start of the file by hand; LoadPngSurface calls it first, applies
 * kMaxImageSide, then opens the file again to decode it.
 */
#include "platform/render/png_file.h"

#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng::render {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores integers high byte first; the bytes 00 00 05 00 give 5 * 256 = 1280.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    // The signature, then the header chunk: its length (13), "IHDR", width and height.
    unsigned char head[24];
    const size_t got = std::fread(head, 1, sizeof head, f.get());
    // The signature is judged before the header, so a real PNG cut off after 8 bytes is reported
    // as cut short, not as another format.
    if (got < sizeof kSignature || std::memcmp(head, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (got < sizeof head || BigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG file: its header is missing or cut short";
        return false;
    }
    const std::uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
    // The format caps both at 2^31 - 1; anything above is a damaged header.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "damaged PNG header: its size is " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    // The outputs are written only here, after the range check that makes both casts fit an int.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

SDL_Surface* LoadPngSurface(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (!ReadPngSize(path, w, h, error)) return nullptr;
    if (w > kMaxImageSide || h > kMaxImageSide) {
        error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; images up to " +
                std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " are loaded";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // Decoded as PNG only, so the size read above is the size decoded.
    SDL_Surface* raw = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    // Palette, grey and RGB files come out as 4 bytes per pixel too. The decoded surface is freed
    // whether or not this succeeds; a failure returns null.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) error = SDL_GetError();
    return rgba;
}

}  // namespace eng::render
