#pragma once
// The application: version, frame-rate target, quitting, opening links, network reachability.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class App {
public:
    // Opens `url` in the system browser. Only http:// and https:// addresses (scheme in any case,
    // a host after it, no spaces or control characters) are opened; anything else is refused
    // with a log line. False when refused or when the opener fails.
    static bool OpenURL(std::string_view url);
    static bool IsOpenableURL(std::string_view url);

    // Replaces SDL_OpenURL (tests: never launch a browser). An empty function restores it.
    using URLOpener = std::function<bool(const std::string& url)>;
    static void SetURLOpener(URLOpener opener);

    // Puts text on the system clipboard. False when there is none (no video subsystem, as in
    // headless runs, or SDL refused; logged). Nothing leaves the machine.
    static bool SetClipboardText(const std::string& text);
    // Replaces SDL's clipboard (tests). An empty function restores it.
    using ClipboardWriter = std::function<bool(const std::string& text)>;
    static void SetClipboardWriter(ClipboardWriter writer);

    // The build's version, from the CMake project version ("0.1.0").
    static std::string_view Version();

    // The frame rate the window's frame pacer aims at; -1 until a manager sets it.
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Asks the running world to quit at the end of the frame.
    static void Quit();
    // Test helper: back to the start-up state.
    static void Reset() { targetFrameRate_ = -1; }

    // No probing: reachable over the local network unless PURRO_OFFLINE=1 is set in the
    // environment, or the override says otherwise.
    static NetworkReachability InternetReachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> value);

private:
    static inline int targetFrameRate_ = -1;
};

// Installs an opener for the life of a scope, then puts back SDL's.
class ScopedURLOpener {
public:
    explicit ScopedURLOpener(App::URLOpener opener) { App::SetURLOpener(std::move(opener)); }
    ~ScopedURLOpener() { App::SetURLOpener({}); }
    ScopedURLOpener(const ScopedURLOpener&) = delete;
    ScopedURLOpener& operator=(const ScopedURLOpener&) = delete;
};

// Forces the reachability for the life of a scope.
class ScopedReachability {
public:
    explicit ScopedReachability(NetworkReachability value) { App::SetReachabilityOverride(value); }
    ~ScopedReachability() { App::SetReachabilityOverride(std::nullopt); }
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;
};

const char* NetworkReachabilityName(NetworkReachability value);

}  // namespace eng
