#include "input/input_player_action.h"

#include <string>

#include "platform/core/log.h"
#include "platform/content/reflect.h"

namespace C_InputPlayerAct {

std::unique_ptr<C_InputPlayerAction> C_InputPlayerAction::CreateWithDefaultBindings() {
    using eng::PadControl;
    auto s = std::make_unique<C_InputPlayerAction>();
    s->AttackButton->AddDefaultBinding(SDL_SCANCODE_Z);
    s->AttackButton->AddDefaultBinding(PadControl::Action1);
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
    // Up also jumps while walking (a flying character moves up with it instead); button 1
    // fires, so the pad jumps with button 2.
    s->Jump->AddDefaultBinding(SDL_SCANCODE_SPACE);
    s->Jump->AddDefaultBinding(SDL_SCANCODE_W);
    s->Jump->AddDefaultBinding(SDL_SCANCODE_UP);
    s->Jump->AddDefaultBinding(PadControl::LeftStickUp);
    s->Jump->AddDefaultBinding(PadControl::Action2);
    // The other slot on either side of the movement keys, and on either shoulder.
    s->WeaponSwitch->AddDefaultBinding(SDL_SCANCODE_E);
    s->WeaponSwitch->AddDefaultBinding(SDL_SCANCODE_Q);
    s->WeaponSwitch->AddDefaultBinding(PadControl::RightBumper);
    s->WeaponSwitch->AddDefaultBinding(PadControl::LeftBumper);
    s->Zoom->AddDefaultBinding(SDL_SCANCODE_C);
    s->Zoom->AddDefaultBinding(PadControl::Action4);
    s->AutoAttack->AddDefaultBinding(SDL_SCANCODE_X);
    s->AutoAttack->AddDefaultBinding(PadControl::Action3);

    eng::BindingListenOptions& o = s->listenOptions;
    o.includeUnknownControllers = true;
    // Jump's five defaults set the limit: a saved record of the defaults must load again.
    o.maxAllowedBindings = 5;
    o.unsetDuplicateBindingsOnSet = true;
    o.includeMouseButtons = true;
    // Escape is refused by the found-callback below, which also ends the listening.
    o.cancelKeys.clear();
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
                             eng::BindingSourceRejectionType reason) {
        eng::Log::Info(std::string("Binding rejected... ") + eng::EnumName(reason));
    };
    return s;
}

}  // namespace C_InputPlayerAct
