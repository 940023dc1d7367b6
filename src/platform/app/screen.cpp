/*
 * Keeps the requested resolution apart from the actual surface size. SetResolution records a
 * request and passes it to the handler, while the reported size changes when SetSurfaceSize is
 * called. The file also holds the functions to run before the first scene loads.
 */
#include "platform/app/screen.h"

#include <vector>

#include "platform/core/world.h"

namespace eng {

void Screen::SetResolution(int w, int h, bool fullscreen, int preferredRefreshRate) {
    requested_ = {w, h, preferredRefreshRate};
    requestedFullScreen_ = fullscreen;
    // The request is stored first, so a handler that reads requestedResolution sees the new
    // values.
    if (handler_) handler_(requested_, fullscreen);
}

void Screen::SetSurfaceSize(int w, int h, bool fullscreen) {
    width_ = w;
    height_ = h;
    fullScreen_ = fullscreen;
}

// The installed handler survives a reset.
void Screen::Reset() {
    width_ = 1280;
    height_ = 720;
    refresh_ = 60;
    fullScreen_ = false;
    requested_ = {};
    requestedFullScreen_ = false;
}

namespace {
std::vector<std::function<void()>>& BeforeLoad() {
    static std::vector<std::function<void()>> v;
    return v;
}
}  // namespace

void RuntimeInit::RegisterBeforeSceneLoad(std::function<void()> fn) { BeforeLoad().push_back(std::move(fn)); }
void RuntimeInit::RunBeforeSceneLoad() {
    // Runs in order of registration. The list is kept afterwards, so a second call would run
    // everything again.
    for (auto& f : BeforeLoad()) f();
}

}  // namespace eng
