// Hooks that need the character types; filled once they exist.
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_obj.h"
#include "weapons/weapon_slot.h"

void C_StartWeaponSet::WeaponSet() {}
void C_WeaponObj::Start() {}
void C_WeaponObj::Update() {}
void C_WeaponObj::OnDestroy() {}
void C_WeaponSlotChangeButton::Update() {}
void C_WeaponSlotChangeButton::WeaponSlotChange() {}
void C_UI_WeaponStatus::Update() {}
PURRO_REGISTER_COMPONENT(C_WeaponObj)
PURRO_REGISTER_COMPONENT(C_WeaponSlotChangeButton)
PURRO_REGISTER_COMPONENT(C_UI_WeaponStatus)
