#pragma once
// The custom menu scene's own components (it hosts the evolution list), and two helpers of
// any scene: a debug component that saves screenshots while Q is held, and an empty
// screenshot marker.
#include <ctime>
#include <functional>
#include <string>

#include "platform/engine.h"

// Hides the pick-up windows in the custom menu.
class C_CharaCustomMain : public eng::Component {
    PURRO_COMPONENT(C_CharaCustomMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

class C_CustomMenu : public eng::Component {
    PURRO_COMPONENT(C_CustomMenu)
public:
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("ReturnToModeSelect", &C_CustomMenu::ReturnToModeSelect);
    }
    void ReturnToModeSelect();
};

// Every frame Q is held, saves the game view at twice the screen size into the data folder's
// screenshots/, named after the second of the clock: holding it rewrites one file, and the
// names come round again every minute.
class C_GameDebugObj : public eng::Component {
    PURRO_COMPONENT(C_GameDebugObj)
public:
    static constexpr int kSuperSize = 2;
    template <class V>
    void Fields(V&) {}
    void Update() override;

    // "7_asd.png" for second 7 of a minute.
    static std::string CaptureFileName(int second);
    // The second (0..59) of the local clock.
    static int CurrentSecond();
    // Where the time comes from; an empty function restores the system clock (tests set it).
    static void SetClock(std::function<std::time_t()> clock);
};

class C_ScreenShotObj : public eng::Component {
    PURRO_COMPONENT(C_ScreenShotObj)
public:
    template <class V>
    void Fields(V&) {}
};
