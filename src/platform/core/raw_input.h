#pragma once
// Device state gathered from SDL events: keys, mouse, touches and game controllers.
// The action sets of the game's input read from here.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct RawPad {
    bool connected = false;
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> held{}, down{}, up{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axis{};
    // Let go of by ReleaseAll while still held: the buttons, and each stick axis's value.
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> letGo{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axisLetGo{};
    std::string name;
};

class RawInput {
public:
    static constexpr int kMaxPads = 4;

    static void Reset();
    static void BeginFrame();  // clears the pressed/released edges of the previous frame
    static void HandleEvent(const SDL_Event& e);
    // Lets go of every held key, mouse button, pad button and stick, with release edges, as when
    // something over the game takes the input. What is let go is remembered until it is
    // really released (or a stick moves), so that RestoreHeld can give it back.
    static void ReleaseAll();
    // When play resumes: what ReleaseAll let go of and is still held reads held again, with a
    // press edge, as if pressed now.
    static void RestoreHeld();

    // Keyboard, by scancode.
    static bool GetKey(SDL_Scancode s);
    static bool GetKeyDown(SDL_Scancode s);
    static bool GetKeyUp(SDL_Scancode s);
    static bool anyKeyDown();

    // Mouse (or the first touch): position in reference pixels, y down, origin top-left.
    static Vector2 pointerPosition();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static float mouseWheel();

    // Game controllers, by slot 0..3 in order of connection.
    static bool padConnected(int pad);
    static bool GetPadButton(int pad, SDL_GameControllerButton b);
    static bool GetPadButtonDown(int pad, SDL_GameControllerButton b);
    static bool GetPadButtonUp(int pad, SDL_GameControllerButton b);
    static float GetPadAxis(int pad, SDL_GameControllerAxis a);  // -1..1
    // The pad that was used last (-1 when keyboard or mouse was).
    static int activePad();
    static std::string padName(int pad);
    // The kind of controller (Xbox, PlayStation...); UNKNOWN for pads SDL cannot identify.
    static SDL_GameControllerType padType(int pad);

    // Window size used to convert real window coordinates; reference size is 1280 x 720.
    static void SetPointerScale(float sx, float sy, float ox, float oy);

private:
    using Pad = RawPad;
    static int PadSlot(SDL_JoystickID id);
    static inline std::array<bool, SDL_NUM_SCANCODES> keys_{}, keysDown_{}, keysUp_{}, keysLetGo_{};
    static inline std::array<bool, 3> mouse_{}, mouseDown_{}, mouseUp_{}, mouseLetGo_{};
    static inline Vector2 pointer_{};
    static inline float wheel_ = 0;
    static inline std::array<Pad, kMaxPads> pads_{};
    static inline int activePad_ = -1;
    static inline float scaleX_ = 1, scaleY_ = 1, offX_ = 0, offY_ = 0;
};

}  // namespace eng
