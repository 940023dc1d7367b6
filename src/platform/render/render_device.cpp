/*
 * Sets up an SDL renderer over a window or an in-memory surface and gives it a fixed logical size,
 * so drawing uses the same coordinates whatever the output size. A frame runs from BeginFrame
 * through the drawing to Present, and its pixels are read in between. FrameRect works out the area
 * inside the letterbox bars, ReadPixels copies that area, and SaveScreenshot stretches the copy to
 * the size asked for. When a factory fails it returns null, and the destructor of the half-built
 * device releases what had been made.
 */
#include "platform/render/render_device.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace eng::render {

namespace {
// Logs the failure even when the caller passed no `error` to receive it.
void SetError(std::string* error, const std::string& what) {
    Log::Error("render: " + what);
    if (error) *error = what;
}
}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int scale, std::string* error) {
    if (scale < 1 || scale > 8) {
        SetError(error, "headless scale must be 1 to 8, got " + std::to_string(scale));
        return nullptr;
    }
    std::unique_ptr<RenderDevice> dev(new RenderDevice());
    // XRGB like a window surface: the frame is opaque, and blending into it takes SDL's fast paths.
    dev->target_ = SDL_CreateRGBSurfaceWithFormat(0, kReferenceWidth * scale, kReferenceHeight * scale, 32,
                                                  SDL_PIXELFORMAT_RGB888);
    if (!dev->target_) {
        SetError(error, std::string("cannot create the off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    dev->renderer_ = SDL_CreateSoftwareRenderer(dev->target_);
    if (!dev->renderer_) {
        SetError(error, std::string("cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    // Drawing stays in 1280x720 coordinates: at scale 2 the surface is 2560x1440 and SDL doubles
    // each coordinate.
    SDL_RenderSetLogicalSize(dev->renderer_, kReferenceWidth, kReferenceHeight);
    return dev;
}

std::unique_ptr<RenderDevice> RenderDevice::OpenWindow(const WindowOptions& o, std::string* error) {
    std::unique_ptr<RenderDevice> dev(new RenderDevice());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetError(error, std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // Set only after the subsystem has started, so the destructor's quit balances a successful
    // init.
    dev->videoInit_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    dev->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags);
    if (!dev->window_) {
        SetError(error, std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    if (!o.software) {
        Uint32 rf = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        dev->renderer_ = SDL_CreateRenderer(dev->window_, -1, rf);
        if (!dev->renderer_)
            Log::Info(std::string("render: no hardware renderer (") + SDL_GetError() + "), using software");
    }
    // Still null here either because software was asked for or because the accelerated renderer
    // failed; both cases share this fallback.
    if (!dev->renderer_) dev->renderer_ = SDL_CreateRenderer(dev->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!dev->renderer_) {
        SetError(error, std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetLogicalSize(dev->renderer_, kReferenceWidth, kReferenceHeight);
    return dev;
}

// The renderer goes before the window or surface it draws to, and video shuts down last. The
// checks let a device that failed partway through creation be destroyed too.
RenderDevice::~RenderDevice() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (target_) SDL_FreeSurface(target_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderDevice::Accelerated() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
}

void RenderDevice::BeginFrame(Color background) {
    // Without blending, the fill replaces what is there. SDL_RenderClear ignores the viewport, so
    // it blackens the bars as well, while the fill after it stays inside the viewport.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Color c = background.WithAlpha(1).ToSDL();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);  // the viewport: the frame without its bars
}

void RenderDevice::Present() { SDL_RenderPresent(renderer_); }

SDL_Rect RenderDevice::FrameRect() const {
    // The letterbox SDL_RenderSetLogicalSize sets up, in output pixels. Worked out here because
    // SDL_RenderGetViewport answers in logical units and rounds a row or column away.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return {0, 0, 0, 0};
    float want = float(kReferenceWidth) / kReferenceHeight, real = float(w) / h;
    if (std::fabs(want - real) < 0.0001f) return {0, 0, w, h};
    // Output narrower than 16:9 gets bars above and below: 1000x1000 gives a height of floor(720 *
    // 0.78125) = 562, starting at y = (1000 - 562) / 2 = 219.
    if (want > real) {
        int fh = static_cast<int>(std::floor(kReferenceHeight * (float(w) / kReferenceWidth)));
        return {0, (h - fh) / 2, w, fh};
    }
    // Wider output gets bars left and right: 2000x720 keeps a width of 1280, starting at x = (2000
    // - 1280) / 2 = 360.
    int fw = static_cast<int>(std::floor(kReferenceWidth * (float(h) / kReferenceHeight)));
    return {(w - fw) / 2, 0, fw, h};
}

PixelImage RenderDevice::ReadPixels() const {
    PixelImage img;
    SDL_Rect r = FrameRect();
    if (r.w <= 0 || r.h <= 0) return img;
    img.width = r.w;
    img.height = r.h;
    img.rgba.resize(static_cast<size_t>(r.w) * r.h * 4);
    // An explicit rectangle: SDL clips it to its viewport, never writing past the buffer.
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), r.w * 4) != 0) {
        Log::Error(std::string("render: cannot read pixels: ") + SDL_GetError());
        return {};
    }
    return img;
}

bool RenderDevice::SaveScreenshot(const std::string& path, int superSize) const {
    if (superSize < 1 || superSize > 8) {
        Log::Error("render: screenshot super-size must be 1 to 8, got " + std::to_string(superSize));
        return false;
    }
    PixelImage frame = ReadPixels();
    if (frame.Empty()) return false;
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;  // the screen has no transparency
    int w = kReferenceWidth * superSize, h = kReferenceHeight * superSize;
    PixelImage out;
    // A frame already at the requested size is moved across untouched, which skips the resampling.
    if (frame.width == w && frame.height == h) {
        out = std::move(frame);
    } else {
        out.width = w;
        out.height = h;
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        // Both surfaces wrap the vectors' memory, so the stretch writes straight into `out.rgba`,
        // and freeing the surfaces leaves the pixels in place. They share one 32-bit format
        // because SDL_SoftStretchLinear does not convert. SDL_FreeSurface accepts null, so the
        // cleanup also covers a surface that could not be created.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height,
                                                              32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* dst =
            SDL_CreateRGBSurfaceWithFormatFrom(out.rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        bool ok = src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
        if (!ok) Log::Error(std::string("render: cannot scale the screenshot: ") + SDL_GetError());
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        if (!ok) return false;
    }
    std::string why;
    if (!SavePng(out, path, why)) {
        Log::Error("render: cannot save screenshot " + path + ": " + why);
        return false;
    }
    return true;
}

}  // namespace eng::render
