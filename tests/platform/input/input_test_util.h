/*
 * Builds SDL events by hand and feeds them to a small world, so that a test can play keyboard,
 * mouse, pad and touch input without the devices. Each builder starts from a zeroed event, fills
 * in the fields it needs and returns it by value; InputWorld::Send dispatches it at once, and Step
 * then runs frames. PlayerControls supplies actions to check against, but InputWorld does not
 * create one, so a test that needs actions makes its own. Events for one pad belong together
 * through the joystick id passed to the builders.
 */
#pragma once
// SDL events and a game-like action set for the input tests.
#include <SDL.h>

#include <memory>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_replay.h"
#include "platform/input/touch_event_source.h"

namespace input_test {

// `type` and `state` are set to agree, so code that reads either one sees the same press or
// release.
inline SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

// SDL puts a device index in `which` for this event and an instance id in the later pad events.
// Here one number serves as both, so pass the same id to PadButton, PadAxis and PadRemoved.
inline SDL_Event PadAdded(SDL_JoystickID id) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = id;
    return e;
}

inline SDL_Event PadRemoved(SDL_JoystickID id) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = id;
    return e;
}

inline SDL_Event PadButton(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = id;
    // The event field is a Uint8, so SDL_CONTROLLER_BUTTON_INVALID (-1) would arrive as 255.
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// value in -1..1 (SDL's y axes grow downwards)
inline SDL_Event PadAxis(SDL_JoystickID id, SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = id;
    e.caxis.axis = static_cast<Uint8>(a);
    // The cast cuts off the fraction: 1 gives 32767, -1 gives -32767 and 0.5 gives 16383. Keep
    // `value` within -1..1, since 1.5 would give about 49150, which a Sint16 cannot hold.
    e.caxis.value = static_cast<Sint16>(value * 32767.f);
    return e;
}

// `button` is SDL's own number, so the left button is SDL_BUTTON_LEFT (1), not index 0.
inline SDL_Event Mouse(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `xrel`, `yrel` and the button mask stay 0, so only the absolute position tells of the move.
inline SDL_Event MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A finger at (x, y) in reference pixels.
inline SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // All fingers share one touch device, so the finger id alone tells them apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL reports touches as fractions of the window, so the 1280x720 reference position is scaled
    // down: (640, 360) becomes (0.5, 0.5).
    e.tfinger.x = x / 1280.f;
    e.tfinger.y = y / 720.f;
    return e;
}

// An action set shaped like the game's, kept apart so that the engine's input tests do not
// depend on the game's bindings (it has no jump or weapon switch).
class PlayerControls : public eng::PlayerActionSet {
public:
    // Members are initialised in the order they are declared, so the single actions must stay
    // above Move and Attack, which are given their pointers. Moved below, they would be read
    // before they are set.
    eng::PlayerAction* AttackButton = CreatePlayerAction("Fire");
    eng::PlayerAction* MoveLeft = CreatePlayerAction("Move Left");
    eng::PlayerAction* MoveRight = CreatePlayerAction("Move Right");
    eng::PlayerAction* MoveUp = CreatePlayerAction("Move Up");
    eng::PlayerAction* MoveDown = CreatePlayerAction("Move Down");
    eng::PlayerAction* AttackLeft = CreatePlayerAction("Attack Left");
    eng::PlayerAction* AttackRight = CreatePlayerAction("Attack Right");
    eng::PlayerAction* AttackUp = CreatePlayerAction("Attack Up");
    eng::PlayerAction* AttackDown = CreatePlayerAction("Attack Down");
    // The order is left, right, down, up, unlike the fields above, where up precedes down. All
    // four have the same type, so the compiler would not notice a swap.
    eng::PlayerTwoAxisAction* Move = CreateTwoAxisPlayerAction(MoveLeft, MoveRight, MoveDown, MoveUp);
    eng::PlayerTwoAxisAction* Attack =
        CreateTwoAxisPlayerAction(AttackLeft, AttackRight, AttackDown, AttackUp);

    // A PlayerControls constructed directly has the same actions, but none of the bindings or
    // listen options set here.
    static std::unique_ptr<PlayerControls> CreateWithDefaultBindings() {
        using eng::PadControl;
        auto s = std::make_unique<PlayerControls>();
        s->AttackButton->AddDefaultBinding(SDL_SCANCODE_Z);
        s->AttackButton->AddDefaultBinding(PadControl::Action1);
        // Each move direction ends up with three bindings, added in the order letter key, left
        // stick, arrow key, which stays below the limit of 4 set further down. The attack
        // directions get the right stick only.
        s->MoveUp->AddDefaultBinding(SDL_SCANCODE_W);
        s->MoveDown->AddDefaultBinding(SDL_SCANCODE_S);
        s->MoveLeft->AddDefaultBinding(SDL_SCANCODE_A);
        s->MoveRight->AddDefaultBinding(SDL_SCANCODE_D);
        s->MoveLeft->AddDefaultBinding(PadControl::LeftStickLeft);
        s->MoveRight->AddDefaultBinding(PadControl::LeftStickRight);
        s->MoveUp->AddDefaultBinding(PadControl::LeftStickUp);
        s->MoveDown->AddDefaultBinding(PadControl::LeftStickDown);
        s->AttackLeft->AddDefaultBinding(PadControl::RightStickLeft);
        s->AttackRight->AddDefaultBinding(PadControl::RightStickRight);
        s->AttackUp->AddDefaultBinding(PadControl::RightStickUp);
        s->AttackDown->AddDefaultBinding(PadControl::RightStickDown);
        s->MoveLeft->AddDefaultBinding(SDL_SCANCODE_LEFT);
        s->MoveRight->AddDefaultBinding(SDL_SCANCODE_RIGHT);
        s->MoveUp->AddDefaultBinding(SDL_SCANCODE_UP);
        s->MoveDown->AddDefaultBinding(SDL_SCANCODE_DOWN);

        // Must be a reference: with a copy, the settings below would never reach the returned set.
        auto& o = s->listenOptions;
        o.includeUnknownControllers = true;
        o.maxAllowedBindings = 4;
        o.unsetDuplicateBindingsOnSet = true;
        o.includeMouseButtons = true;
        // Escape works as cancel: the action stops listening and the callback answers false, while
        // any other binding gets true. The callbacks capture nothing, so they stay valid after
        // this function returns.
        o.onBindingFound = [](eng::PlayerAction& action, const eng::BindingSource& binding) {
            if (binding == eng::BindingSource::Key(SDL_SCANCODE_ESCAPE)) {
                action.StopListeningForBinding();
                return false;
            }
            return true;
        };
        o.onBindingAdded = [](eng::PlayerAction&, const eng::BindingSource& binding) {
            eng::Log::Info("Binding added... " + binding.DeviceName() + ": " + binding.Name());
        };
        o.onBindingRejected = [](eng::PlayerAction&, const eng::BindingSource&,
                                 eng::BindingSourceRejectionType r) {
            eng::Log::Info(std::string("Binding rejected... ") + eng::EnumName(r));
        };
        return s;
    }
};

// A bare world with the input system and the touch event source only.
struct InputWorld {
    // Declared first, so it is built before the constructor body hands it to the two systems. It
    // also owns them, and `input` and `touch` are plain pointers into it.
    eng::World world{eng::WorldConfig{.createSystems = false}};
    eng::InputSystem* input;
    eng::TouchEventSource* touch;
    InputWorld() {
        input = static_cast<eng::InputSystem*>(world.AddSystem(std::make_unique<eng::InputSystem>(world)));
        touch = static_cast<eng::TouchEventSource*>(
            world.AddSystem(std::make_unique<eng::TouchEventSource>(world)));
    }
    // Dispatches without advancing a frame, so several events sent before one Step fall into the
    // same frame.
    void Send(const SDL_Event& e) { world.DispatchEvent(e); }
    void Step(int frames = 1) { world.RunFrames(frames); }
};

}  // namespace input_test
