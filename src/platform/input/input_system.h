#pragma once
// The input system of a world: reads the pads and the touch controls into devices, keeps the
// real mouse apart from touches, hands pointers (the mouse and each finger) to the touch
// controls, and updates every action set once per frame, in step 1 after the events.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/input/input_device.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace eng {

class World;
class PlayerActionSet;
class TouchControl;

// The mouse counts as one more finger for the touch controls.
constexpr int64_t kMousePointerId = -1;

// How the player gives input: the keyboard and mouse, a game pad, or fingers on the screen.
enum class InputMethod : uint8_t { KeysAndMouse, Pad, Touch };

class InputSystem final : public System {
public:
    explicit InputSystem(World& world);  // one per world, made by the system registry
    ~InputSystem() override;
    const char* name() const override { return "input"; }
    int order() const override { return -100; }

    void OnEvent(const SDL_Event& e) override;
    void BeginFrame() override;
    void EndOfFrame() override;

    // The input system of the running world, or nullptr.
    static InputSystem* Current();

    // ---- devices ----
    const InputDevice& ActiveDevice() const;
    const std::vector<InputDevice>& devices() const { return devices_; }
    const InputDevice& touchDevice() const { return touch_; }
    void SetDeadZone(DeadZoneTarget target, DeadZone dz);
    DeadZone GetDeadZone(DeadZoneTarget target) const { return deadZones_[static_cast<size_t>(target)]; }

    // ---- the real mouse (touches that SDL also reports as the mouse are not in it) ----
    bool GetMouseButton(MouseControl b) const { return mouseHeld_[static_cast<size_t>(b)]; }
    bool GetMouseButtonDown(MouseControl b) const { return mouseDown_[static_cast<size_t>(b)]; }

    // ---- reading bindings ----
    // 0..1: a key or button held (or tapped within the frame), a pad control on any device.
    float BindingValue(const BindingSource& b) const;
    // Inputs the player gives now (held, or pressed and released within the frame), in a
    // fixed order: keys, mouse buttons, then pad controls device by device. Pad controls
    // count from half way; each comes with the device it was heard from.
    std::vector<BindingSource> HeldSources(bool keys, bool mouse, bool controllers,
                                           bool unknownControllers) const;

    // ---- action sets ----
    void Attach(PlayerActionSet* set);
    void Detach(PlayerActionSet* set);
    size_t actionSetCount() const { return sets_.size(); }
    const std::vector<PlayerActionSet*>& actionSets() const { return sets_; }

    // ---- touch controls ----
    // A control that appears under a pointer already down (and taken by no control) takes it,
    // so the touch that brings the controls up also works them.
    void Register(TouchControl* c);
    void Unregister(TouchControl* c);
    // The topmost active control under the point (reference pixels), or nullptr.
    TouchControl* ControlAt(Vector2 p) const;
    // A finger has touched a touch screen since this world began (the mouse does not count).
    bool fingerSeen() const { return fingerSeen_; }
    // The method of the player's last key, button, stick push or touch; keys and mouse until then.
    InputMethod lastMethod() const { return lastMethod_; }

private:
    void RefreshDevices();
    void PointerDown(int64_t id, Vector2 p);
    void PointerMove(int64_t id, Vector2 p);
    void PointerUp(int64_t id, Vector2 p);

    std::array<DeadZone, 3> deadZones_{DeadZone{0.2f, 0.9f}, DeadZone{0.2f, 0.9f}, DeadZone{0.1f, 0.9f}};
    std::vector<InputDevice> devices_;
    InputDevice touch_;
    int activeSlot_ = -1;       // pad slot of the active device
    bool touchActive_ = false;  // the touch pad is the active device
    bool fingerSeen_ = false;
    InputMethod lastMethod_ = InputMethod::KeysAndMouse;
    std::array<bool, kMouseControlCount> mouseHeld_{}, mouseDown_{};
    std::vector<PlayerActionSet*> sets_;
    std::vector<Ref<TouchControl>> controls_;  // in order of activation: later ones lie on top
    struct Capture {
        int64_t id;
        Ref<TouchControl> control;
    };
    std::vector<Capture> captures_;
    // Every pointer down now, captured or not: a control that appears under one takes it.
    struct Down {
        int64_t id;
        Vector2 at;
    };
    std::vector<Down> down_;
};

}  // namespace eng
