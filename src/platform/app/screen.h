#pragma once
// Screen size, resolution requests and the frame-rate target.
#include <functional>
#include <string>

namespace eng {

struct Resolution {
    int width = 0, height = 0, refreshRate = 0;
};

class Screen {
public:
    // Size of the game's drawing surface in pixels.
    static int width() { return width_; }
    static int height() { return height_; }
    static bool fullScreen() { return fullScreen_; }
    static Resolution currentResolution() { return {width_, height_, refresh_}; }
    // The last resolution asked for (the window applies it where the platform allows).
    static Resolution requestedResolution() { return requested_; }
    static bool requestedFullScreen() { return requestedFullScreen_; }
    static void SetResolution(int w, int h, bool fullscreen, int preferredRefreshRate = 0);

    // Called by the window layer (and by tests) when the surface changes.
    static void SetSurfaceSize(int w, int h, bool fullscreen = false);
    // The window layer installs this to act on resolution requests.
    static void SetResolutionHandler(std::function<void(Resolution, bool)> h) { handler_ = std::move(h); }
    static void Reset();

private:
    static inline int width_ = 1280, height_ = 720, refresh_ = 60;
    static inline bool fullScreen_ = false;
    static inline Resolution requested_{};
    static inline bool requestedFullScreen_ = false;
    static inline std::function<void(Resolution, bool)> handler_;
};

// Functions the game registers to run once before the first scene loads.
class RuntimeInit {
public:
    static void RegisterBeforeSceneLoad(std::function<void()> fn);
    static void RunBeforeSceneLoad();
};

}  // namespace eng
