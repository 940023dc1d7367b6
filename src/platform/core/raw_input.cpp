/*
 * Turns SDL events into state that can be polled, kept in static members shared by all callers.
 * HandleEvent updates what is held and sets press and release edges on a change; the edges stay
 * set until BeginFrame clears them, so BeginFrame must run before a frame's events are fed in, not
 * after. ReleaseAll and RestoreHeld work as a pair through the let-go arrays, which real releases
 * clear in between. Nothing here locks, so the calls belong on one thread.
 */
#include "platform/core/raw_input.h"

namespace eng {

// Also closes the open controllers, so pads read as disconnected until new device-added events
// arrive. The pointer scale and offset are kept.
void RawInput::Reset() {
    keys_.fill(false);
    keysLetGo_.fill(false);
    mouseLetGo_.fill(false);
    keysDown_.fill(false);
    keysUp_.fill(false);
    mouse_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    pointer_ = {};
    wheel_ = 0;
    for (auto& p : pads_) {
        if (p.controller) SDL_GameControllerClose(p.controller);
        // Overwriting the slot drops the closed handle, so a later Reset or removal cannot close
        // it twice.
        p = Pad{};
    }
    activePad_ = -1;
}

// Clears only edges and the wheel; held flags, axes and the pointer carry over, because SDL
// reports changes rather than the full state.
void RawInput::BeginFrame() {
    keysDown_.fill(false);
    keysUp_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    wheel_ = 0;
    for (auto& p : pads_) {
        p.down.fill(false);
        p.up.fill(false);
    }
}

void RawInput::ReleaseAll() {
    for (size_t k = 0; k < keys_.size(); ++k) {
        // Only what is held now is marked, and old marks stay, so a second ReleaseAll before
        // RestoreHeld does not forget what the first one let go.
        if (keys_[k]) keysUp_[k] = keysLetGo_[k] = true;
        keys_[k] = false;
    }
    for (size_t b = 0; b < mouse_.size(); ++b) {
        if (mouse_[b]) mouseUp_[b] = mouseLetGo_[b] = true;
        mouse_[b] = false;
    }
    for (auto& p : pads_) {
        for (size_t b = 0; b < p.held.size(); ++b) {
            if (p.held[b]) p.up[b] = p.letGo[b] = true;
            p.held[b] = false;
        }
        // The value is saved before the axes are zeroed: a stick at 0.7 leaves 0.7 in axisLetGo
        // and reads 0 from here on.
        for (size_t a = 0; a < p.axis.size(); ++a)
            if (p.axis[a] != 0) p.axisLetGo[a] = p.axis[a];
        p.axis.fill(0);
    }
}

// Skips whatever was pressed again in the meantime, since it is already held and needs no second
// press edge. The marks are wiped afterwards, so a repeated call restores nothing.
void RawInput::RestoreHeld() {
    for (size_t k = 0; k < keys_.size(); ++k)
        if (keysLetGo_[k] && !keys_[k]) keys_[k] = keysDown_[k] = true;
    keysLetGo_.fill(false);
    for (size_t b = 0; b < mouse_.size(); ++b)
        if (mouseLetGo_[b] && !mouse_[b]) mouse_[b] = mouseDown_[b] = true;
    mouseLetGo_.fill(false);
    for (auto& p : pads_) {
        for (size_t b = 0; b < p.held.size(); ++b)
            if (p.letGo[b] && !p.held[b]) p.held[b] = p.down[b] = true;
        p.letGo.fill(false);
        // Zero means nothing was saved. Axes have no edges, so just the value comes back.
        for (size_t a = 0; a < p.axis.size(); ++a)
            if (p.axisLetGo[a] != 0 && p.axis[a] == 0) p.axis[a] = p.axisLetGo[a];
        p.axisLetGo.fill(0);
    }
}

// Finds the slot by SDL instance id, or gives -1. Empty slots are skipped because their default id
// is -1 too.
int RawInput::PadSlot(SDL_JoystickID id) {
    for (int i = 0; i < kMaxPads; ++i)
        if (pads_[i].connected && pads_[i].id == id) return i;
    return -1;
}

void RawInput::SetPointerScale(float sx, float sy, float ox, float oy) {
    scaleX_ = sx;
    scaleY_ = sy;
    offX_ = ox;
    offY_ = oy;
}

namespace {
// Gives the index used by the mouse arrays; other buttons give -1, which must be checked before
// indexing.
int MouseIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

void RawInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is ignored; otherwise a key still down after ReleaseAll would read as
            // pressed again.
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES && !e.key.repeat) {
                if (!keys_[e.key.keysym.scancode]) keysDown_[e.key.keysym.scancode] = true;
                keys_[e.key.keysym.scancode] = true;
                activePad_ = -1;
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES) {
                // The edge needs a held key, so the real release after ReleaseAll adds no second
                // one. Clearing the let-go mark stops RestoreHeld from reviving a key that is up.
                if (keys_[e.key.keysym.scancode]) keysUp_[e.key.keysym.scancode] = true;
                keys_[e.key.keysym.scancode] = false;
                keysLetGo_[e.key.keysym.scancode] = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
            pointer_ = {e.motion.x * scaleX_ + offX_, e.motion.y * scaleY_ + offY_};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int i = MouseIndex(e.button.button);
            // Set before the index check, so a click of an extra button still moves the pointer.
            pointer_ = {e.button.x * scaleX_ + offX_, e.button.y * scaleY_ + offY_};
            if (i < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && !mouse_[i]) mouseDown_[i] = true;
            if (!down && mouse_[i]) mouseUp_[i] = true;
            mouse_[i] = down;
            mouseLetGo_[i] = false;
            activePad_ = -1;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // The first finger acts as the pointer; normalised coordinates over the reference size.
            pointer_ = {e.tfinger.x * 1280.f, e.tfinger.y * 720.f};
            // Touch shares index 0 with the left mouse button, so game code reads both the same
            // way.
            if (e.type == SDL_FINGERDOWN && !mouse_[0]) {
                mouseDown_[0] = true;
                mouse_[0] = true;
            } else if (e.type == SDL_FINGERUP) {
                if (mouse_[0]) mouseUp_[0] = true;
                mouse_[0] = false;
                mouseLetGo_[0] = false;
            }
            break;
        // Adds up within a frame: events of 1 and 2 read as 3.
        case SDL_MOUSEWHEEL: wheel_ += static_cast<float>(e.wheel.y); break;
        case SDL_CONTROLLERDEVICEADDED: {
            int free = -1;
            for (int i = 0; i < kMaxPads; ++i)
                if (!pads_[i].connected) {
                    free = i;
                    break;
                }
            // With all slots taken the pad is ignored, and its later events find no slot.
            if (free < 0) break;
            Pad& p = pads_[free];
            p = Pad{};
            p.connected = true;
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
                p.controller = SDL_GameControllerOpen(e.cdevice.which);
                if (p.controller) {
                    // In an added event, which is a device index, while later events carry the
                    // instance id, so that id has to be asked for here.
                    p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.controller));
                    const char* n = SDL_GameControllerName(p.controller);
                    p.name = n ? n : "controller";
                }
            }
            if (!p.controller) {
                p.id = e.cdevice.which;  // a replayed pad
                p.name = "replayed pad";
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int s = PadSlot(e.cdevice.which);
            if (s >= 0) {
                if (pads_[s].controller) SDL_GameControllerClose(pads_[s].controller);
                pads_[s] = Pad{};
                // Done so that activePad does not keep naming an empty slot.
                if (activePad_ == s) activePad_ = -1;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int s = PadSlot(e.cbutton.which);
            if (s < 0 || e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
            Pad& p = pads_[s];
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down && !p.held[e.cbutton.button]) p.down[e.cbutton.button] = true;
            if (!down && p.held[e.cbutton.button]) p.up[e.cbutton.button] = true;
            p.held[e.cbutton.button] = down;
            p.letGo[e.cbutton.button] = false;
            activePad_ = s;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int s = PadSlot(e.caxis.which);
            if (s < 0 || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
            float v = e.caxis.value / 32767.f;
            // The raw range is -32768 to 32767, so the lowest value divides to just under -1 and
            // is clamped.
            pads_[s].axis[e.caxis.axis] = v < -1 ? -1 : v;
            pads_[s].axisLetGo[e.caxis.axis] = 0;  // a stick that moves is read as it is now
            // Small readings, such as the drift of a resting stick, do not make this the active
            // pad.
            if (v > 0.3f || v < -0.3f) activePad_ = s;
            break;
        }
        default: break;
    }
}

bool RawInput::GetKey(SDL_Scancode s) { return s < SDL_NUM_SCANCODES && keys_[s]; }
bool RawInput::GetKeyDown(SDL_Scancode s) { return s < SDL_NUM_SCANCODES && keysDown_[s]; }
bool RawInput::GetKeyUp(SDL_Scancode s) { return s < SDL_NUM_SCANCODES && keysUp_[s]; }
// Despite the name, mouse and pad button presses count as well; stick movement does not.
bool RawInput::anyKeyDown() {
    for (bool b : keysDown_)
        if (b) return true;
    for (bool b : mouseDown_)
        if (b) return true;
    for (auto& p : pads_)
        for (bool b : p.down)
            if (b) return true;
    return false;
}
Vector2 RawInput::pointerPosition() { return pointer_; }
bool RawInput::GetMouseButton(int b) { return b >= 0 && b < 3 && mouse_[b]; }
bool RawInput::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && mouseDown_[b]; }
bool RawInput::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && mouseUp_[b]; }
float RawInput::mouseWheel() { return wheel_; }
bool RawInput::padConnected(int pad) { return pad >= 0 && pad < kMaxPads && pads_[pad].connected; }
bool RawInput::GetPadButton(int pad, SDL_GameControllerButton b) {
    // padConnected comes first because it also checks the range of pad before the array is
    // indexed. The test for b >= 0 turns away SDL's invalid button, -1.
    return padConnected(pad) && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && pads_[pad].held[b];
}
bool RawInput::GetPadButtonDown(int pad, SDL_GameControllerButton b) {
    return padConnected(pad) && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && pads_[pad].down[b];
}
bool RawInput::GetPadButtonUp(int pad, SDL_GameControllerButton b) {
    return padConnected(pad) && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && pads_[pad].up[b];
}
float RawInput::GetPadAxis(int pad, SDL_GameControllerAxis a) {
    return padConnected(pad) && a >= 0 && a < SDL_CONTROLLER_AXIS_MAX ? pads_[pad].axis[a] : 0.f;
}
int RawInput::activePad() { return activePad_; }
std::string RawInput::padName(int pad) { return padConnected(pad) ? pads_[pad].name : std::string(); }
SDL_GameControllerType RawInput::padType(int pad) {
    // A replayed pad is connected but has no controller handle to ask, so its type is unknown.
    if (!padConnected(pad) || !pads_[pad].controller) return SDL_CONTROLLER_TYPE_UNKNOWN;
    return SDL_GameControllerGetType(pads_[pad].controller);
}

}  // namespace eng
