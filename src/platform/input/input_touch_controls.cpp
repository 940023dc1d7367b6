/*
 * Turns a finger or the mouse on an on-screen control into touch pad values. A control is
 * registered with the current input system from OnEnable to OnDisable; in between, the pointer
 * calls record which pointer holds it and where, and Drive writes the result into a shared
 * TouchPadState. Moves and releases from other pointers are ignored, so several controls can be
 * held at once.
 */
#include "platform/input/input_touch_controls.h"

#include <algorithm>

#include "platform/input/input_device.h"
#include "platform/input/input_system.h"

namespace eng {

void TouchControl::OnEnable() {
    if (auto* input = InputSystem::Current()) input->Register(this);
}

void TouchControl::OnDisable() {
    // A hidden control lets go at once: its stick recentres, its button is released.
    touched_ = false;
    // Clearing touched_ is not enough for a button: its EndFrame drops the tap latch, which would
    // otherwise keep IsPressed true.
    EndFrame();
    if (auto* input = InputSystem::Current()) input->Unregister(this);
}

void TouchControl::PointerDown(int64_t id, Vector2 p) {
    touched_ = true;
    pointer_ = id;
    pointerPos_ = p;
}

void TouchControl::PointerMove(int64_t id, Vector2 p) {
    if (touched_ && id == pointer_) pointerPos_ = p;
}

void TouchControl::PointerUp(int64_t id, Vector2 p) {
    if (!touched_ || id != pointer_) return;
    pointerPos_ = p;
    touched_ = false;
}

// ---- stick ----

void TouchStick::PointerDown(int64_t id, Vector2 p) {
    TouchControl::PointerDown(id, p);
    center_ = snapToTouch ? p : area.center();
}

Vector2 TouchStick::Value() const {
    if (!touched_ || radius <= 0) return {};
    // Screen y grows downwards; the stick's Y is up.
    Vector2 offset{pointerPos_.x - center_.x, center_.y - pointerPos_.y};
    // With radius 100, a finger 50 right of and 50 below the centre gives (0.5, -0.5).
    Vector2 v = offset / radius;
    float lower = std::clamp(lowerDeadZone, 0.f, 1.f);
    // Bounded below by lower, so settings of 0.9 and 0.5 become 0.9 and 0.9, not an inverted
    // range.
    float upper = std::clamp(upperDeadZone, lower, 1.f);
    return ApplyDeadZone(v, DeadZone{lower, upper});
}

Vector2 TouchStick::knobPosition() const {
    if (!touched_) return center();
    Vector2 offset = pointerPos_ - center_;
    float m = offset.magnitude();
    if (radius > 0 && m > radius) offset = offset * (radius / m);
    return center_ + offset;
}

void TouchStick::Drive(TouchPadState& state) const {
    Vector2 v = Value();
    Vector2& target = stick == TouchStickTarget::LeftStick ? state.leftStick : state.rightStick;
    // Two sticks on the same side: the one pushed further wins.
    if (v.sqrMagnitude() > target.sqrMagnitude()) target = v;
}

PURRO_REGISTER_COMPONENT(TouchStick)

// ---- button ----

void TouchButton::PointerDown(int64_t id, Vector2 p) {
    TouchControl::PointerDown(id, p);
    tapped_ = true;
}

void TouchButton::Drive(TouchPadState& state) const {
    if (!IsPressed()) return;
    state.values[static_cast<size_t>(control)] = 1.f;
}

PURRO_REGISTER_COMPONENT(TouchButton)

}  // namespace eng
