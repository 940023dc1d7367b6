/*
 * Gives each binding two kinds of text: a name to show the player and a form to store in saved
 * bindings. Display names of pad controls depend on the pad's label style, taken from the device
 * the input was heard from or else from the current display style. The stored form uses a kind
 * prefix and style-independent names or key numbers, and parsing it yields an empty optional for
 * text it does not accept.
 */
#include "platform/input/input_binding.h"

#include <charconv>

#include "platform/input/input_device.h"

namespace eng {

PadStyle PadStyleOf(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5: return PadStyle::PlayStation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadStyle::Nintendo;
        default: return PadStyle::Xbox;  // also the layout of unknown pads, which SDL maps like one
    }
}

const char* PadControlDisplayName(PadControl c, PadStyle style) {
    // Styles are tested in the order PlayStation, Nintendo, then Xbox as the fallback. Where only
    // ps is tested, Nintendo and Xbox share the label.
    const bool ps = style == PadStyle::PlayStation, nin = style == PadStyle::Nintendo;
    switch (c) {
        case PadControl::Action1: return ps ? "Cross" : "A";
        case PadControl::Action2: return ps ? "Circle" : "B";
        case PadControl::Action3: return ps ? "Square" : "X";
        case PadControl::Action4: return ps ? "Triangle" : "Y";
        case PadControl::Back: return ps ? "Share" : nin ? "Minus" : "Back";
        case PadControl::Guide: return ps ? "PS" : nin ? "Home" : "Guide";
        case PadControl::Start: return ps ? "Options" : nin ? "Plus" : "Start";
        case PadControl::LeftStickButton: return ps ? "L3" : "Left Stick Button";
        case PadControl::RightStickButton: return ps ? "R3" : "Right Stick Button";
        case PadControl::LeftBumper: return ps ? "L1" : nin ? "L" : "LB";
        case PadControl::RightBumper: return ps ? "R1" : nin ? "R" : "RB";
        case PadControl::DPadUp: return "D-Pad Up";
        case PadControl::DPadDown: return "D-Pad Down";
        case PadControl::DPadLeft: return "D-Pad Left";
        case PadControl::DPadRight: return "D-Pad Right";
        case PadControl::Misc1: return ps ? "Mute" : nin ? "Capture" : "Share";
        case PadControl::Paddle1: return "Paddle 1";
        case PadControl::Paddle2: return "Paddle 2";
        case PadControl::Paddle3: return "Paddle 3";
        case PadControl::Paddle4: return "Paddle 4";
        case PadControl::Touchpad: return "Touchpad";
        case PadControl::LeftTrigger: return ps ? "L2" : nin ? "ZL" : "LT";
        case PadControl::RightTrigger: return ps ? "R2" : nin ? "ZR" : "RT";
        case PadControl::LeftStickLeft: return "Left Stick Left";
        case PadControl::LeftStickRight: return "Left Stick Right";
        case PadControl::LeftStickUp: return "Left Stick Up";
        case PadControl::LeftStickDown: return "Left Stick Down";
        case PadControl::RightStickLeft: return "Right Stick Left";
        case PadControl::RightStickRight: return "Right Stick Right";
        case PadControl::RightStickUp: return "Right Stick Up";
        case PadControl::RightStickDown: return "Right Stick Down";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new control has no label.
    return "?";
}

const char* MouseControlDisplayName(MouseControl m) {
    switch (m) {
        case MouseControl::LeftButton: return "Left Mouse Button";
        case MouseControl::RightButton: return "Right Mouse Button";
        case MouseControl::MiddleButton: return "Middle Mouse Button";
    }
    return "?";
}

// The code is a plain int whose meaning depends on the kind: the same number stands for different
// inputs as a key and as a pad control.
BindingSource BindingSource::Key(SDL_Scancode key) { return {Kind::Key, static_cast<int>(key)}; }
BindingSource BindingSource::Mouse(MouseControl button) { return {Kind::Mouse, static_cast<int>(button)}; }
BindingSource BindingSource::Pad(PadControl control) { return {Kind::Pad, static_cast<int>(control)}; }

// Returns a tagged copy and leaves this one unchanged. The tag affects only naming: ToText does
// not write it, so a pad binding read back from text is shown as "Controller" until it is heard
// again.
BindingSource BindingSource::HeardFrom(std::string deviceName, PadStyle style) const {
    BindingSource b = *this;
    b.device_ = std::move(deviceName);
    b.style_ = style;
    return b;
}

// Without a style of its own the binding follows the display style at the time of the call, so its
// name can change between calls; don't cache it or use it as a key.
std::string BindingSource::Name() const { return Name(style_ ? *style_ : InputDevices::DisplayStyle()); }

std::string BindingSource::Name(PadStyle style) const {
    switch (kind_) {
        case Kind::None: return "None";
        case Kind::Key: {
            const char* n = SDL_GetScancodeName(key());
            // SDL returns an empty string for a key it has no name for; such a key with code 170
            // would read "Key 170".
            return n && *n ? std::string(n) : "Key " + std::to_string(code_);
        }
        case Kind::Mouse: return MouseControlDisplayName(mouse());
        case Kind::Pad: return PadControlDisplayName(pad(), style);
    }
    return "?";
}

std::string BindingSource::DeviceName() const {
    switch (kind_) {
        case Kind::None: return "";
        case Kind::Key: return "Keyboard";
        case Kind::Mouse: return "Mouse";
        case Kind::Pad: return device_.empty() ? "Controller" : device_;
    }
    return "";
}

std::string BindingSource::ToText() const {
    switch (kind_) {
        case Kind::None: return "none";
        case Kind::Key: {
            // SDL's key names are stable across versions; keys without a name of their own
            // (none, or one shared with another key) keep their number.
            const char* n = SDL_GetScancodeName(key());
            // The reverse lookup yields one key per name. If codes 40 and 158 are both called
            // Return and the lookup gives 40, then 158 is written as key:#158 and not confused
            // with the other.
            if (n && *n && SDL_GetScancodeFromName(n) == key()) return std::string("key:") + n;
            return "key:#" + std::to_string(code_);
        }
        // Writes enumerator names such as pad:Action1, not labels like Cross, so the text is the
        // same for every pad style. Renaming an enumerator makes older saved bindings unreadable.
        case Kind::Mouse: return std::string("mouse:") + EnumName(mouse());
        case Kind::Pad: return std::string("pad:") + EnumName(pad());
    }
    return "none";
}

std::optional<BindingSource> BindingSource::FromText(std::string_view text) {
    // Splits at the first colon, so the name part may contain more of them. Text without a colon,
    // including the "none" that ToText writes for an empty source, gives no binding.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view kind = text.substr(0, colon), name = text.substr(colon + 1);
    if (name.empty()) return std::nullopt;
    if (kind == "key") {
        if (name[0] == '#') {
            int code = 0;
            // The whole rest must be one number in range: #29 passes, while #29x stops early, #0
            // is the unknown key and #999 lies beyond SDL's table.
            auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), code);
            if (ec != std::errc() || end != name.data() + name.size() || code <= SDL_SCANCODE_UNKNOWN ||
                code >= SDL_NUM_SCANCODES)
                return std::nullopt;
            return Key(static_cast<SDL_Scancode>(code));
        }
        // SDL needs a terminated string, which a string_view does not promise, hence the copy. Its
        // lookup ignores case, so key:z also finds Z.
        SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
        if (sc == SDL_SCANCODE_UNKNOWN) return std::nullopt;
        return Key(sc);
    }
    if (kind == "mouse") {
        auto m = EnumFromName<MouseControl>(name);
        return m ? std::optional(Mouse(*m)) : std::nullopt;
    }
    if (kind == "pad") {
        auto p = EnumFromName<PadControl>(name);
        return p ? std::optional(Pad(*p)) : std::nullopt;
    }
    // Kinds are matched exactly, so Key:Z with a capital K ends up here.
    return std::nullopt;
}

}  // namespace eng
