/*
 * Saves the current world's frame to an image file, on request from code or on a key press.
 * Resolve turns a name into a full path, CaptureScreenshot makes the folder and asks the world to
 * draw, and CaptureNumbered picks an unused name from the clock before calling it. The key handler
 * goes through CaptureNumbered too.
 */
#include "platform/app/screen_capture.h"

#include <SDL.h>

#include <ctime>

#include "platform/app/data_dir.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {

namespace fs = std::filesystem;

PURRO_REGISTER_SYSTEM(ScreenshotKeySystem)

fs::path ScreenCapture::Resolve(const std::string& path) {
    fs::path p(path);
    if (p.is_absolute()) return p;
    fs::path base = DataDir::Path();
    // With no data folder known, a relative name stays relative to the working directory.
    return base.empty() ? p : base / "screenshots" / p;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Screen capture: no world is running");
        return false;
    }
    if (path.empty()) {
        Log::Error("Screen capture: no file name given");
        return false;
    }
    fs::path file = Resolve(path);
    std::error_code ec;
    // A bare file name has no parent, so there is no folder to create.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("Screen capture: cannot create " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    if (!world->CaptureScreenshot(file.string(), superSize)) {
        Log::Error("Screen capture: nothing could draw the frame for " + file.string());
        return false;
    }
    return true;
}

std::string ScreenCapture::CaptureNumbered(int superSize) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "purro_%Y%m%d_%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    // If shot.png exists the loop tries shot_2.png, then shot_3.png, up to _999. An error from
    // exists counts as "not there" and ends the search instead of throwing.
    std::error_code ec;
    // Several in one second get numbers rather than overwriting one another.
    for (int n = 2; fs::exists(Resolve(name), ec) && n < 1000; ++n)
        name = std::string(stamp) + "_" + std::to_string(n) + ".png";
    // An empty result means failure; CaptureScreenshot has already logged the reason.
    if (!CaptureScreenshot(name, superSize)) return {};
    std::string written = Resolve(name).string();
    Log::Info("Screenshot saved: " + written);
    return written;
}

void ScreenshotKeySystem::OnEvent(const SDL_Event& e) {
    if (!kEnabled) return;
    // Key repeats are skipped, so holding F12 down takes one picture.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F12)
        ScreenCapture::CaptureNumbered(2);
}

}  // namespace eng
