/*
 * Connects the game to the desktop around it: links go to the browser, text to the clipboard, quit
 * requests to the current world. Link opening, clipboard writes and the reachability answer first
 * consult a replaceable process-wide slot, and fall back to SDL or the environment while that slot
 * is empty. Setters overwrite the slot, so the last value installed applies to later calls.
 */
#include "platform/app/application.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/echo.h"
#include "platform/core/log.h"
#include "platform/core/str_cat.h"
#include "platform/core/url.h"
#include "platform/core/world.h"

#ifndef PURRO_VERSION
#error "PURRO_VERSION must be defined by the build"
#endif

namespace eng {

namespace {

// Returned by reference so that one accessor serves both reading and replacing; an empty function
// selects SdlOpen.
App::URLOpener& Opener() {
    static App::URLOpener opener;
    return opener;
}

App::ClipboardWriter& Clipboard() {
    static App::ClipboardWriter writer;
    return writer;
}

std::optional<NetworkReachability>& ReachabilityOverride() {
    static std::optional<NetworkReachability> value;
    return value;
}

bool SdlOpen(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error(StrCat("cannot open link ", url, ": ", SDL_GetError()));
        return false;
    }
    return true;
}

}  // namespace

// Qualified with ::eng:: because the plain name would find this member first and call itself
// without end.
bool App::IsOpenableURL(std::string_view url) { return ::eng::IsOpenableURL(url); }

// The address is checked before an opener is picked, so an installed replacement also receives
// only accepted addresses.
bool App::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Log::Warning(StrCat("refused to open link \"", Echo(url, 200),
                            "\": only http:// and https:// addresses open"));
        return false;
    }
    // A string_view need not end in a null character, which SDL_OpenURL relies on, hence the copy.
    const std::string address(url);
    const URLOpener& opener = Opener();
    return opener ? opener(address) : SdlOpen(address);
}

void App::SetURLOpener(URLOpener opener) { Opener() = std::move(opener); }

bool App::SetClipboardText(const std::string& text) {
    // An installed writer answers before the driver test, so it also works with no video running.
    if (Clipboard()) return Clipboard()(text);
    // The dummy and off-screen drivers keep clipboard text to themselves: no clipboard there.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
        Log::Info("no clipboard: no video driver with one is running");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Error(StrCat("cannot write the clipboard: ", SDL_GetError()));
        return false;
    }
    return true;
}

void App::SetClipboardWriter(ClipboardWriter writer) { Clipboard() = std::move(writer); }

std::string_view App::Version() { return PURRO_VERSION; }

void App::Quit() {
    if (auto* w = World::CurrentOrNull()) w->RequestQuit();
}

NetworkReachability App::InternetReachability() {
    if (ReachabilityOverride()) return *ReachabilityOverride();
    const char* offline = std::getenv("PURRO_OFFLINE");
    // Only the exact value 1 counts: PURRO_OFFLINE=true still gives ReachableViaLocalAreaNetwork.
    if (offline && std::strcmp(offline, "1") == 0) return NetworkReachability::NotReachable;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void App::SetReachabilityOverride(std::optional<NetworkReachability> value) {
    ReachabilityOverride() = value;
}

const char* NetworkReachabilityName(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

}  // namespace eng
