#pragma once
// On-screen touch controls placed in scenes. Each one takes the first finger (or the mouse)
// that lands in its area and drives a control of the touch pad, a virtual game pad whose
// sticks and buttons the action sets read like any other pad's. Several fingers drive several
// controls at once. Positions are reference pixels (1280 x 720, origin top-left, y down).
#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/input/input_binding.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"

namespace eng {
enum class TouchStickTarget : uint8_t { LeftStick, RightStick };
}  // namespace eng
PURRO_ENUM(eng::TouchStickTarget, LeftStick, RightStick)

namespace eng {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(x);
        PURRO_FIELD(y);
        PURRO_FIELD(width);
        PURRO_FIELD(height);
    }
};

// What the touch controls drive in one frame.
struct TouchPadState {
    Vector2 leftStick, rightStick;
    std::array<float, kPadControlCount> values{};
};

class TouchControl : public Component {
public:
    ScreenRect area;
    // The full-screen touch events still see the touches that land here.
    bool passThrough = false;

    bool IsTouched() const { return touched_; }
    // The finger holding the control (kMousePointerId for the mouse).
    int64_t pointerId() const { return pointer_; }

    // Called by the input system.
    virtual bool AcceptsPointer() const { return !touched_; }
    virtual void PointerDown(int64_t id, Vector2 p);
    virtual void PointerMove(int64_t id, Vector2 p);
    virtual void PointerUp(int64_t id, Vector2 p);
    virtual void Drive(TouchPadState& state) const = 0;
    virtual void EndFrame() {}

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class V>
    void ControlFields(V& v) {
        PURRO_FIELD(area);
        PURRO_FIELD(passThrough);
    }
    bool touched_ = false;
    int64_t pointer_ = 0;
    Vector2 pointerPos_;
};

// A stick: the finger's offset from the centre, over the radius (clamped to it), through a
// dead zone, drives the left or right stick.
class TouchStick final : public TouchControl {
    PURRO_COMPONENT(TouchStick)
public:
    TouchStick() { passThrough = true; }

    float radius = 100;  // reference pixels of travel
    TouchStickTarget stick = TouchStickTarget::LeftStick;
    float lowerDeadZone = 0.1f;
    float upperDeadZone = 1.f;
    // The centre is where the finger lands; otherwise the centre of the area.
    bool snapToTouch = true;

    template <class V>
    void Fields(V& v) {
        ControlFields(v);
        PURRO_FIELD(radius);
        PURRO_FIELD(stick);
        PURRO_FIELD(lowerDeadZone);
        PURRO_FIELD(upperDeadZone);
        PURRO_FIELD(snapToTouch);
    }

    // X to the right, Y upwards, length at most 1; (0, 0) when not touched.
    Vector2 Value() const;
    // Where the stick is drawn: its centre, and the knob (the finger clamped to the radius).
    Vector2 center() const { return touched_ ? center_ : area.center(); }
    Vector2 knobPosition() const;

    void PointerDown(int64_t id, Vector2 p) override;
    void Drive(TouchPadState& state) const override;

private:
    Vector2 center_;
};

// A button: held while the finger that landed on it stays down (a tap shorter than a frame
// still counts for one frame); drives a pad control, by default action 1.
class TouchButton final : public TouchControl {
    PURRO_COMPONENT(TouchButton)
public:
    PadControl control = PadControl::Action1;

    template <class V>
    void Fields(V& v) {
        ControlFields(v);
        PURRO_FIELD(control);
    }

    bool IsPressed() const { return touched_ || tapped_; }

    void PointerDown(int64_t id, Vector2 p) override;
    void Drive(TouchPadState& state) const override;
    void EndFrame() override { tapped_ = false; }

private:
    bool tapped_ = false;
};

}  // namespace eng
