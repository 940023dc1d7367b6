#pragma once
// The render target: a window (hardware renderer where present, software otherwise) letterboxed
// to the 1280x720 reference frame, or a headless software renderer on an off-screen surface.
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "platform/render/color.h"
#include "platform/render/pixel_image.h"

namespace eng::render {

constexpr int kReferenceWidth = 1280;
constexpr int kReferenceHeight = 720;

struct WindowOptions {
    std::string title = "purro";
    int width = kReferenceWidth;
    int height = kReferenceHeight;
    bool resizable = true;
    bool vsync = true;
    bool software = false;  // skip the hardware renderer
};

class RenderDevice {
public:
    // Off-screen, `scale` times the reference size (a larger surface gives sharper screenshots);
    // needs no video driver. Nothing, with `error` set, on failure.
    static std::unique_ptr<RenderDevice> CreateHeadless(int scale = 1, std::string* error = nullptr);
    static std::unique_ptr<RenderDevice> OpenWindow(const WindowOptions& options,
                                                    std::string* error = nullptr);

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    bool Headless() const { return window_ == nullptr; }
    bool Accelerated() const;

    // Clears the letterbox bars to black and the frame to `background`.
    void BeginFrame(Color background);
    void Present();

    // Where the reference frame lies on the output, in output pixels.
    SDL_Rect FrameRect() const;
    // The current frame at output resolution; call before Present().
    PixelImage ReadPixels() const;
    // The current frame as a PNG of 1280*superSize x 720*superSize (1 to 8), scaled from what
    // was rendered; call before Present().
    bool SaveScreenshot(const std::string& path, int superSize = 1) const;

private:
    RenderDevice() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless only
    bool videoInit_ = false;
};

}  // namespace eng::render
