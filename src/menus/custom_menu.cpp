/*
 * Holds small menu components: one hides the pick-up windows, one leads back to the title menu,
 * and one saves screenshots while Q is held. The last names each file from the second that
 * CurrentSecond reads, using a replaceable clock.
 */
#include "menus/custom_menu.h"

#include <ctime>

#include "menus/menu_scenes.h"
#include "platform/core/raw_input.h"
#include "platform/app/screen_capture.h"

PURRO_REGISTER_COMPONENT(C_CharaCustomMain)
PURRO_REGISTER_COMPONENT(C_CustomMenu)
PURRO_REGISTER_COMPONENT(C_GameDebugObj)
PURRO_REGISTER_COMPONENT(C_ScreenShotObj)

void C_CharaCustomMain::Start() { MenuHidePickUps(); }

void C_CustomMenu::ReturnToModeSelect() { MenuSceneChange("S_TitleMenu"); }

std::string C_GameDebugObj::CaptureFileName(int second) { return std::to_string(second) + "_asd.png"; }

namespace {
// A function-local static is built on first use, so it is ready whichever caller comes first.
std::function<std::time_t()>& Clock() {
    static std::function<std::time_t()> clock;
    return clock;
}
}  // namespace

void C_GameDebugObj::SetClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

int C_GameDebugObj::CurrentSecond() {
    // An empty std::function tests false and would throw if called, so the system time is used
    // instead.
    std::time_t now = Clock() ? Clock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A leap second reads 60; it shares the name of second 0 of the next minute.
    return local.tm_sec % 60;
}

void C_GameDebugObj::Update() {
    if (!eng::RawInput::GetKey(SDL_SCANCODE_Q)) return;
    eng::ScreenCapture::CaptureScreenshot(CaptureFileName(CurrentSecond()), kSuperSize);
}
