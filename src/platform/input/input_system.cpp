/*
 * Turns SDL events and the state polled from RawInput into the devices and binding values that
 * action sets read. Events update the held mouse buttons, the last input method and the pointers
 * offered to touch controls. At the start of a frame the device list is rebuilt first and the
 * action sets update after it, so they read fresh values. A pointer stays with the control that
 * captured it until it is lifted or the control goes away. The end of the frame clears the
 * one-frame mouse presses, so code that reads them has to run before it. The InputDevices
 * functions forward to the running world's system and have fallbacks for when there is none.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/input/input_action.h"
#include "platform/input/input_touch_controls.h"
#include "platform/core/log.h"
#include "platform/core/raw_input.h"
#include "platform/core/world.h"

namespace eng {

namespace {

constexpr float kReferenceWidth = 1280.f, kReferenceHeight = 720.f;
// A pad counts as used (and becomes the active device) past this much stick or trigger.
constexpr float kActivityThreshold = 0.3f;
// Analog controls are heard while listening for a binding from half way.
constexpr float kListenThreshold = 0.5f;

// Gives the index into mouseHeld_ and mouseDown_. SDL numbers the middle button before the right
// one, so the value cannot just be shifted. Other buttons give -1 and are not tracked, though
// pressing one still switches the last method.
int MouseIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Splits a stick, y upwards, into four values of 0 or more: (-0.6, 0.3) gives left 0.6, right 0,
// up 0.3, down 0. Taking the larger value keeps what a control has already written to a direction,
// even when the stick is centred.
void SetDirections(std::array<float, kPadControlCount>& values, Vector2 stick, PadControl left) {
    auto at = [&](int k) -> float& { return values[static_cast<size_t>(left) + k]; };
    // Order of the four: left, right, up, down.
    at(0) = std::max(at(0), std::max(0.f, -stick.x));
    at(1) = std::max(at(1), std::max(0.f, stick.x));
    at(2) = std::max(at(2), std::max(0.f, stick.y));
    at(3) = std::max(at(3), std::max(0.f, -stick.y));
}

}  // namespace

// Stretches the range between the bounds to 0..1, so the output does not jump at the lower edge.
// With 0.2 .. 0.9, an input of 0.55 gives 0.35 / 0.7 = 0.5, and -0.55 gives -0.5.
float ApplyDeadZone(float magnitude, DeadZone dz) {
    float m = std::fabs(magnitude);
    if (m <= dz.lower) return 0;
    // Bounds that are equal or reversed turn the control into a switch here, before the division
    // by their difference.
    if (m >= dz.upper || dz.upper <= dz.lower) return magnitude < 0 ? -1.f : 1.f;
    float scaled = (m - dz.lower) / (dz.upper - dz.lower);
    return magnitude < 0 ? -scaled : scaled;
}

// Works on the length and keeps the direction, so a diagonal push is not pulled towards an axis.
// With 0.2 .. 0.9, (0.33, 0.44) has length 0.55 and becomes (0.3, 0.4). A length past the upper
// bound becomes 1.
Vector2 ApplyDeadZone(Vector2 v, DeadZone dz) {
    float m = v.magnitude();
    float scaled = ApplyDeadZone(m, dz);
    if (scaled <= 0) return {};
    return v * (scaled / m);
}

// ---------------------------------------------------------------- system

InputSystem::InputSystem(World& /*world*/) {}

InputSystem::~InputSystem() {
    // The sets are not owned and may outlive the system, so their pointers back to it are cleared.
    for (PlayerActionSet* s : sets_) s->input_ = nullptr;
}

InputSystem* InputSystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::SetDeadZone(DeadZoneTarget target, DeadZone dz) {
    DeadZone fixed{std::clamp(dz.lower, 0.f, 0.99f), std::clamp(dz.upper, 0.f, 1.f)};
    // Lower 0.5 with upper 0.3 becomes 0.5 .. 0.51. Lower is capped at 0.99 above so that there is
    // room left for this step.
    if (fixed.upper <= fixed.lower) fixed.upper = std::min(1.f, fixed.lower + 0.01f);
    if (fixed.lower != dz.lower || fixed.upper != dz.upper)
        Log::Warning(std::string("Dead zone of ") + EnumName(target) +
                     " must satisfy 0 <= lower < upper <= 1; using " + std::to_string(fixed.lower) + " .. " +
                     std::to_string(fixed.upper));
    deadZones_[static_cast<size_t>(target)] = fixed;
}

const InputDevice& InputSystem::ActiveDevice() const {
    if (touchActive_) {
        // RefreshDevices puts the touch device last. Right after the first touch the list may not
        // hold it yet, and the null device is returned.
        if (!devices_.empty() && devices_.back().kind() == InputDeviceKind::Touch) return devices_.back();
    } else if (activeSlot_ >= 0) {
        for (auto& d : devices_)
            if (d.kind() == InputDeviceKind::Pad && d.slot() == activeSlot_) return d;
    }
    return InputDevices::Null();
}

void InputSystem::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: lastMethod_ = InputMethod::KeysAndMouse; break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) lastMethod_ = InputMethod::KeysAndMouse;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a touch, seen as a finger below
            if (e.type == SDL_MOUSEBUTTONDOWN) lastMethod_ = InputMethod::KeysAndMouse;
            int i = MouseIndex(e.button.button);
            if (i < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Set only when the button was up, and kept until EndOfFrame, so a click that begins
            // and ends between two frames is still seen.
            if (down && !mouseHeld_[i]) mouseDown_[i] = true;
            bool was = mouseHeld_[i];
            mouseHeld_[i] = down;
            // Only the left button acts as a pointer, and only a real change of state is passed
            // on.
            if (i == 0) {
                if (down && !was) PointerDown(kMousePointerId, RawInput::pointerPosition());
                else if (!down && was) PointerUp(kMousePointerId, RawInput::pointerPosition());
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseHeld_[0]) PointerMove(kMousePointerId, RawInput::pointerPosition());
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, seen as the mouse above
            // SDL gives finger positions as 0..1 of the window, so (0.5, 0.5) becomes (640, 360).
            Vector2 p{e.tfinger.x * kReferenceWidth, e.tfinger.y * kReferenceHeight};
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                fingerSeen_ = true;
                lastMethod_ = InputMethod::Touch;
            }
            if (e.type == SDL_FINGERDOWN) PointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) PointerMove(id, p);
            else PointerUp(id, p);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION: {
            // The threshold keeps a drifting stick from taking over: an axis value of 10000 is
            // about 0.31 and counts, 9000 is about 0.27 and does not.
            bool used =
                e.type == SDL_CONTROLLERBUTTONDOWN || std::fabs(e.caxis.value / 32767.f) > kActivityThreshold;
            // RawInput has just taken the event and names the pad it came from.
            if (used && RawInput::activePad() >= 0) {
                activeSlot_ = RawInput::activePad();
                touchActive_ = false;
            }
            if (used) lastMethod_ = InputMethod::Pad;
            break;
        }
        default: break;
    }
}

void InputSystem::BeginFrame() {
    RefreshDevices();
    // A set may leave (or another join) while the sets update; each one present now updates once.
    std::vector<PlayerActionSet*> sets = sets_;
    // A set in the copy may be gone by now, so its pointer is only compared until it is found in
    // sets_.
    for (PlayerActionSet* s : sets)
        if (std::find(sets_.begin(), sets_.end(), s) != sets_.end()) s->Update();
}

void InputSystem::EndOfFrame() {
    mouseDown_.fill(false);
    std::erase_if(controls_, [](const Ref<TouchControl>& r) { return !r; });
    for (auto& r : controls_) r->EndFrame();
}

void InputSystem::RefreshDevices() {
    // The list is rebuilt each frame, so references to its devices must not be kept across frames.
    devices_.clear();
    const DeadZone leftDz = GetDeadZone(DeadZoneTarget::LeftStick),
                   rightDz = GetDeadZone(DeadZoneTarget::RightStick),
                   triggerDz = GetDeadZone(DeadZoneTarget::Triggers);
    for (int slot = 0; slot < RawInput::kMaxPads; ++slot) {
        // Empty slots are skipped, so a device's index is not its slot: pads in slots 0 and 2 end
        // up at 0 and 1. Use slot() to identify one.
        if (!RawInput::padConnected(slot)) continue;
        InputDevice d;
        d.kind_ = InputDeviceKind::Pad;
        d.slot_ = slot;
        d.name_ = RawInput::padName(slot);
        d.type_ = RawInput::padType(slot);
        for (int b = 0; b < kPadButtonCount; ++b) {
            auto button = static_cast<SDL_GameControllerButton>(b);
            // A press and release within one frame still counts for that frame.
            d.values_[b] =
                RawInput::GetPadButton(slot, button) || RawInput::GetPadButtonDown(slot, button) ? 1.f : 0.f;
        }
        auto axis = [&](SDL_GameControllerAxis a) { return RawInput::GetPadAxis(slot, a); };
        d.values_[static_cast<size_t>(PadControl::LeftTrigger)] =
            std::max(0.f, ApplyDeadZone(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), triggerDz));
        d.values_[static_cast<size_t>(PadControl::RightTrigger)] =
            std::max(0.f, ApplyDeadZone(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), triggerDz));
        // SDL's stick y grows downwards.
        d.left_ =
            ApplyDeadZone(Vector2{axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)}, leftDz);
        d.right_ = ApplyDeadZone(Vector2{axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)},
                                 rightDz);
        SetDirections(d.values_, d.left_, PadControl::LeftStickLeft);
        SetDirections(d.values_, d.right_, PadControl::RightStickLeft);
        devices_.push_back(std::move(d));
    }
    // After the active pad is unplugged there is no active pad until another one is used.
    if (activeSlot_ >= 0 && !RawInput::padConnected(activeSlot_)) activeSlot_ = -1;

    std::erase_if(controls_, [](const Ref<TouchControl>& r) { return !r; });
    std::erase_if(captures_, [](const Capture& c) { return !c.control; });
    touch_ = InputDevice{};
    if (!controls_.empty()) {
        touch_.kind_ = InputDeviceKind::Touch;
        touch_.name_ = "Touch";
        touch_.type_ = SDL_CONTROLLER_TYPE_UNKNOWN;
        TouchPadState state;
        // One state passes through the controls in order of registration, so together they make up
        // a single virtual pad.
        for (auto& r : controls_) r->Drive(state);
        touch_.values_ = state.values;
        touch_.left_ = state.leftStick;
        touch_.right_ = state.rightStick;
        SetDirections(touch_.values_, touch_.left_, PadControl::LeftStickLeft);
        SetDirections(touch_.values_, touch_.right_, PadControl::RightStickLeft);
        // Must stay the last device added, since ActiveDevice looks for it at the back.
        devices_.push_back(touch_);
    } else {
        touchActive_ = false;
    }
}

float InputSystem::BindingValue(const BindingSource& b) const {
    switch (b.kind()) {
        case BindingSource::Kind::None: return 0;
        case BindingSource::Kind::Key:
            return RawInput::GetKey(b.key()) || RawInput::GetKeyDown(b.key()) ? 1.f : 0.f;
        case BindingSource::Kind::Mouse: {
            auto i = static_cast<size_t>(b.mouse());
            return i < mouseHeld_.size() && (mouseHeld_[i] || mouseDown_[i]) ? 1.f : 0.f;
        }
        case BindingSource::Kind::Pad: {
            float v = 0;
            // The strongest reading wins: 0.4 on one pad and 0.7 on another give 0.7. The touch
            // device takes part as well.
            for (auto& d : devices_) v = std::max(v, d.GetControl(b.pad()));
            return v;
        }
    }
    return 0;
}

std::vector<BindingSource> InputSystem::HeldSources(bool keys, bool mouse, bool controllers,
                                                    bool unknownControllers) const {
    std::vector<BindingSource> out;
    if (keys)
        for (int k = SDL_SCANCODE_UNKNOWN + 1; k < SDL_NUM_SCANCODES; ++k) {
            auto sc = static_cast<SDL_Scancode>(k);
            if (RawInput::GetKey(sc) || RawInput::GetKeyDown(sc)) out.push_back(BindingSource::Key(sc));
        }
    if (mouse)
        for (int i = 0; i < kMouseControlCount; ++i)
            if (mouseHeld_[i] || mouseDown_[i])
                out.push_back(BindingSource::Mouse(static_cast<MouseControl>(i)));
    if (controllers)
        for (auto& d : devices_) {
            if (!d.IsKnownType() && !unknownControllers) continue;
            for (int c = 0; c < kPadControlCount; ++c) {
                auto pc = static_cast<PadControl>(c);
                // Dead zones are already applied here. A stick pushed diagonally can pass on two
                // directions at once and then adds two entries.
                if (d.GetControl(pc) > kListenThreshold)
                    out.push_back(BindingSource::Pad(pc).HeardFrom(d.name(), d.style()));
            }
        }
    return out;
}

// Attaching twice has no effect, so a set updates once per frame. The pointer is kept as it is, so
// a set must be detached before it is destroyed.
void InputSystem::Attach(PlayerActionSet* set) {
    if (std::find(sets_.begin(), sets_.end(), set) == sets_.end()) sets_.push_back(set);
}

void InputSystem::Detach(PlayerActionSet* set) { std::erase(sets_, set); }

void InputSystem::Register(TouchControl* c) {
    for (auto& r : controls_)
        if (r.get() == c) return;
    controls_.emplace_back(c);
    for (const Down& d : down_) {
        bool taken = std::any_of(captures_.begin(), captures_.end(),
                                 [&](const Capture& k) { return k.id == d.id && k.control; });
        // The control takes the pointer only if it is the topmost one at the pointer's latest
        // position. AcceptsPointer is asked again for each pointer, because a capture made in this
        // loop can change the answer.
        if (taken || ControlAt(d.at) != c || !c->AcceptsPointer()) continue;
        captures_.push_back({d.id, Ref<TouchControl>(c)});
        c->PointerDown(d.id, d.at);
        touchActive_ = true;
    }
}

void InputSystem::Unregister(TouchControl* c) {
    std::erase_if(controls_, [c](const Ref<TouchControl>& r) { return !r || r.get() == c; });
    // The control gets no PointerUp for a capture dropped here. The pointer stays in down_, so a
    // control registered later can still take it.
    std::erase_if(captures_, [c](const Capture& k) { return !k.control || k.control.get() == c; });
}

TouchControl* InputSystem::ControlAt(Vector2 p) const {
    // Walks backwards because later controls lie on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TouchControl* c = it->get();
        if (c && c->isActiveAndEnabled() && c->area.Contains(p)) return c;
    }
    return nullptr;
}

void InputSystem::PointerDown(int64_t id, Vector2 p) {
    // A finger that went down twice without coming up lets go first.
    PointerUp(id, p);
    down_.push_back({id, p});
    TouchControl* c = ControlAt(p);
    // If the topmost control refuses, the pointer is not offered to the ones beneath it. It stays
    // in down_ without a capture.
    if (!c || !c->AcceptsPointer()) return;
    captures_.push_back({id, Ref<TouchControl>(c)});
    c->PointerDown(id, p);
    // A finger that lands outside the controls does not get this far and changes only the last
    // method. A mouse click on a control does activate the touch pad, while the last method stays
    // KeysAndMouse.
    touchActive_ = true;
}

void InputSystem::PointerMove(int64_t id, Vector2 p) {
    for (Down& d : down_)
        if (d.id == id) d.at = p;
    // Moves go to the capturing control even when the pointer has left its area, so a stick can be
    // dragged past its edge.
    for (auto& k : captures_)
        if (k.id == id)
            if (TouchControl* c = k.control.get()) c->PointerMove(id, p);
}

void InputSystem::PointerUp(int64_t id, Vector2 p) {
    std::erase_if(down_, [id](const Down& d) { return d.id == id; });
    for (size_t i = 0; i < captures_.size(); ++i) {
        if (captures_[i].id != id) continue;
        // Copied out because the erase destroys the entry. Erasing before the call lets the
        // control register or unregister from its PointerUp without upsetting this loop.
        Ref<TouchControl> c = captures_[i].control;
        captures_.erase(captures_.begin() + static_cast<std::ptrdiff_t>(i));
        if (c) c->PointerUp(id, p);
        return;
    }
}

// ---------------------------------------------------------------- devices facade

namespace {
// A static list, so All can return a reference that stays valid when no system is running.
const std::vector<InputDevice>& NoDevices() {
    static const std::vector<InputDevice> none;
    return none;
}
}  // namespace

const InputDevice& InputDevices::Null() {
    static const InputDevice null;
    return null;
}

const InputDevice& InputDevices::Active() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->ActiveDevice() : Null();
}

const std::vector<InputDevice>& InputDevices::All() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->devices() : NoDevices();
}

// Prefers the active pad, then the first connected one, then Xbox. While touch is active, prompts
// therefore still use the labels of a pad that is plugged in.
PadStyle InputDevices::DisplayStyle() {
    const InputDevice& a = Active();
    if (a.kind() == InputDeviceKind::Pad) return a.style();
    for (auto& d : All())
        if (d.kind() == InputDeviceKind::Pad) return d.style();
    return PadStyle::Xbox;
}

// Without a running system the setting is dropped, not saved for the next one, so call this once a
// world is running.
void InputDevices::SetDeadZone(DeadZoneTarget target, DeadZone dz) {
    if (InputSystem* s = InputSystem::Current()) s->SetDeadZone(target, dz);
    else Log::Warning("SetDeadZone: no input system is running");
}

DeadZone InputDevices::GetDeadZone(DeadZoneTarget target) {
    if (const InputSystem* s = InputSystem::Current()) return s->GetDeadZone(target);
    return DeadZone{};
}

PURRO_REGISTER_SYSTEM(InputSystem)

}  // namespace eng
