#pragma once
// The player's action set: nine one-axis actions, the jump, the weapon switch, the zoom, the
// automatic attack switch, and the move and attack sticks
// built from them, with the default bindings of keyboard and game pad. Touch controls drive
// the same pad controls, so they need no bindings of their own.
#include <memory>

#include "platform/input/input_action.h"

namespace C_InputPlayerAct {

class C_InputPlayerAction : public eng::PlayerActionSet {
public:
    eng::PlayerAction* AttackButton = CreatePlayerAction("Fire");
    eng::PlayerAction* MoveLeft = CreatePlayerAction("Move Left");
    eng::PlayerAction* MoveRight = CreatePlayerAction("Move Right");
    eng::PlayerAction* MoveUp = CreatePlayerAction("Move Up");
    eng::PlayerAction* MoveDown = CreatePlayerAction("Move Down");
    eng::PlayerAction* AttackLeft = CreatePlayerAction("Attack Left");
    eng::PlayerAction* AttackRight = CreatePlayerAction("Attack Right");
    eng::PlayerAction* AttackUp = CreatePlayerAction("Attack Up");
    eng::PlayerAction* AttackDown = CreatePlayerAction("Attack Down");
    // Held: the character jumps whenever its jump cool-down allows.
    eng::PlayerAction* Jump = CreatePlayerAction("Jump");
    // Pressed: what the HUD's ぶき きりかえ and ズーム buttons and the touch オート switch do.
    eng::PlayerAction* WeaponSwitch = CreatePlayerAction("Weapon Switch");
    eng::PlayerAction* Zoom = CreatePlayerAction("Zoom");
    eng::PlayerAction* AutoAttack = CreatePlayerAction("Auto Attack");
    eng::PlayerTwoAxisAction* Move = CreateTwoAxisPlayerAction(MoveLeft, MoveRight, MoveDown, MoveUp);
    eng::PlayerTwoAxisAction* Attack =
        CreateTwoAxisPlayerAction(AttackLeft, AttackRight, AttackDown, AttackUp);

    static std::unique_ptr<C_InputPlayerAction> CreateWithDefaultBindings();
};

}  // namespace C_InputPlayerAct
