#pragma once
// What an action can be bound to: a key, a mouse button or a control of a standard game pad
// (the on-screen touch controls drive the same pad controls), and the names the options
// screen shows for each.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/reflect.h"

namespace eng {

// Controls of a standard game pad: the buttons first, in SDL's order, then the two triggers
// and the four directions of each stick.
enum class PadControl : uint8_t {
    Action1,  // A / Cross: the bottom face button
    Action2,  // B / Circle
    Action3,  // X / Square
    Action4,  // Y / Triangle
    Back,
    Guide,
    Start,
    LeftStickButton,
    RightStickButton,
    LeftBumper,
    RightBumper,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
    LeftTrigger,
    RightTrigger,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    RightStickLeft,
    RightStickRight,
    RightStickUp,
    RightStickDown,
};
constexpr int kPadButtonCount = SDL_CONTROLLER_BUTTON_MAX;
constexpr int kPadControlCount = static_cast<int>(PadControl::RightStickDown) + 1;
static_assert(static_cast<int>(PadControl::Touchpad) + 1 == kPadButtonCount,
              "pad buttons follow SDL's game controller buttons one to one");

constexpr bool IsPadButton(PadControl c) { return static_cast<int>(c) < kPadButtonCount; }
constexpr SDL_GameControllerButton ToSdlButton(PadControl c) {
    return static_cast<SDL_GameControllerButton>(c);
}
constexpr PadControl FromSdlButton(SDL_GameControllerButton b) { return static_cast<PadControl>(b); }

enum class MouseControl : uint8_t { LeftButton, RightButton, MiddleButton };
constexpr int kMouseControlCount = 3;

// How a pad labels its buttons.
enum class PadStyle : uint8_t { Xbox, PlayStation, Nintendo };
PadStyle PadStyleOf(SDL_GameControllerType type);

// The label a pad of the given style prints on the control: "A", "Cross", "ZR", "Left Stick Up".
const char* PadControlDisplayName(PadControl c, PadStyle style);
const char* MouseControlDisplayName(MouseControl m);

class BindingSource {
public:
    enum class Kind : uint8_t { None, Key, Mouse, Pad };

    BindingSource() = default;
    static BindingSource Key(SDL_Scancode key);
    static BindingSource Mouse(MouseControl button);
    static BindingSource Pad(PadControl control);

    Kind kind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }
    SDL_Scancode key() const { return static_cast<SDL_Scancode>(code_); }
    MouseControl mouse() const { return static_cast<MouseControl>(code_); }
    PadControl pad() const { return static_cast<PadControl>(code_); }

    // The name the player reads: "Space", "Left Mouse Button", "A" or "Cross". Pad controls
    // use the labels of the pad they were heard from, else those of the active device.
    std::string Name() const;
    std::string Name(PadStyle style) const;
    // "Keyboard", "Mouse", the name of the pad the binding was heard from, or "Controller".
    std::string DeviceName() const;

    // Remembers the device a binding was heard from (for its names only).
    BindingSource HeardFrom(std::string deviceName, PadStyle style) const;

    // The form kept in saved bindings: "key:Space", "mouse:LeftButton", "pad:Action1".
    std::string ToText() const;
    static std::optional<BindingSource> FromText(std::string_view text);

    // Identity is the control only, not the device it was heard from.
    bool operator==(const BindingSource& o) const { return kind_ == o.kind_ && code_ == o.code_; }

private:
    BindingSource(Kind k, int code) : kind_(k), code_(code) {}
    Kind kind_ = Kind::None;
    int code_ = 0;
    std::string device_;
    std::optional<PadStyle> style_;
};

}  // namespace eng

template <>
struct eng::EnumTraits<eng::PadControl> {
    using P = eng::PadControl;
    static inline const std::vector<std::pair<const char*, P>> entries = {
        {"Action1", P::Action1},
        {"Action2", P::Action2},
        {"Action3", P::Action3},
        {"Action4", P::Action4},
        {"Back", P::Back},
        {"Guide", P::Guide},
        {"Start", P::Start},
        {"LeftStickButton", P::LeftStickButton},
        {"RightStickButton", P::RightStickButton},
        {"LeftBumper", P::LeftBumper},
        {"RightBumper", P::RightBumper},
        {"DPadUp", P::DPadUp},
        {"DPadDown", P::DPadDown},
        {"DPadLeft", P::DPadLeft},
        {"DPadRight", P::DPadRight},
        {"Misc1", P::Misc1},
        {"Paddle1", P::Paddle1},
        {"Paddle2", P::Paddle2},
        {"Paddle3", P::Paddle3},
        {"Paddle4", P::Paddle4},
        {"Touchpad", P::Touchpad},
        {"LeftTrigger", P::LeftTrigger},
        {"RightTrigger", P::RightTrigger},
        {"LeftStickLeft", P::LeftStickLeft},
        {"LeftStickRight", P::LeftStickRight},
        {"LeftStickUp", P::LeftStickUp},
        {"LeftStickDown", P::LeftStickDown},
        {"RightStickLeft", P::RightStickLeft},
        {"RightStickRight", P::RightStickRight},
        {"RightStickUp", P::RightStickUp},
        {"RightStickDown", P::RightStickDown},
    };
};
PURRO_ENUM(eng::MouseControl, LeftButton, RightButton, MiddleButton)
PURRO_ENUM(eng::PadStyle, Xbox, PlayStation, Nintendo)
