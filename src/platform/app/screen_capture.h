#pragma once
// Screen capture for game code and the debug key: PNG files of the last frame, optionally
// enlarged (super-size 2 writes 2560 x 1440). Relative names land in the user's data folder,
// under screenshots/.
#include <filesystem>
#include <string>

#include "platform/core/system.h"

namespace eng {

class World;

class ScreenCapture {
public:
    // Writes the frame to `path` (relative: below the data folder's screenshots/). False, with
    // a logged reason, when the folder cannot be made or nothing can draw.
    static bool CaptureScreenshot(const std::string& path, int superSize = 1);
    // Where CaptureScreenshot writes `path`.
    static std::filesystem::path Resolve(const std::string& path);
    // A new file named after the local time ("purro_20250131_235959.png", then _2, _3 ...).
    static std::string CaptureNumbered(int superSize = 2);
};

// Debug builds: F12 saves a screenshot at super-size 2 into the data folder.
class ScreenshotKeySystem final : public System {
public:
    explicit ScreenshotKeySystem(World&) {}
    const char* name() const override { return "screenshot key"; }
    void OnEvent(const SDL_Event& e) override;
#ifdef NDEBUG
    static constexpr bool kEnabled = false;
#else
    static constexpr bool kEnabled = true;
#endif
};

}  // namespace eng
