#pragma once
// Input devices as the action sets see them: every connected game pad, and the virtual pad that
// the on-screen touch controls drive. Values are read once per frame, after the dead zones.
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "platform/input/input_binding.h"
#include "platform/core/math.h"

namespace eng {

enum class InputDeviceKind : uint8_t { None, Pad, Touch };

// Magnitudes at or below `lower` read 0, at or above `upper` read 1, linear between.
struct DeadZone {
    float lower = 0.2f;
    float upper = 0.9f;
};
enum class DeadZoneTarget : uint8_t { LeftStick, RightStick, Triggers };

float ApplyDeadZone(float magnitude, DeadZone dz);
// Circular: the direction is kept and the length is rescaled (and clamped to 1).
Vector2 ApplyDeadZone(Vector2 v, DeadZone dz);

class InputDevice {
public:
    InputDeviceKind kind() const { return kind_; }
    bool IsNull() const { return kind_ == InputDeviceKind::None; }
    // Slot 0..3 of a game pad (in order of connection); -1 for the touch pad and the null device.
    int slot() const { return slot_; }
    const std::string& name() const { return name_; }
    SDL_GameControllerType type() const { return type_; }
    PadStyle style() const { return PadStyleOf(type_); }
    // SDL identified the kind of pad (the touch pad counts as known).
    bool IsKnownType() const {
        return kind_ == InputDeviceKind::Touch || type_ != SDL_CONTROLLER_TYPE_UNKNOWN;
    }

    // 0..1 after the dead zones; stick directions are the parts of the stick along them.
    float GetControl(PadControl c) const { return values_[static_cast<size_t>(c)]; }
    bool IsPressed(PadControl c) const { return GetControl(c) > 0; }
    // X to the right, Y upwards, length at most 1, after the dead zone.
    Vector2 LeftStick() const { return left_; }
    Vector2 RightStick() const { return right_; }

private:
    friend class InputSystem;
    InputDeviceKind kind_ = InputDeviceKind::None;
    int slot_ = -1;
    std::string name_;
    SDL_GameControllerType type_ = SDL_CONTROLLER_TYPE_UNKNOWN;
    std::array<float, kPadControlCount> values_{};
    Vector2 left_, right_;
};

// The devices of the running world (through its input system).
class InputDevices {
public:
    // The device used last (a pad or the touch controls); the null device, which reads 0
    // everywhere, when there is none. Keys and the mouse do not change it.
    static const InputDevice& Active();
    // Connected pads in slot order, then the touch pad while touch controls are active.
    static const std::vector<InputDevice>& All();
    static const InputDevice& Null();
    // The labels used for pad bindings: the active device's, else the first pad's, else Xbox.
    static PadStyle DisplayStyle();

    static void SetDeadZone(DeadZoneTarget target, DeadZone dz);
    static DeadZone GetDeadZone(DeadZoneTarget target);
};

}  // namespace eng

PURRO_ENUM(eng::DeadZoneTarget, LeftStick, RightStick, Triggers)
