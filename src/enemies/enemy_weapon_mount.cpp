/*
 * Mounts the character's current weapons once at start, if it has a status component.
 */
#include "enemies/enemy_weapon_mount.h"

#include "characters/chara_status.h"

PURRO_REGISTER_COMPONENT(C_EnemyWeaponMount)

void C_EnemyWeaponMount::Start() {
    if (auto* status = GetComponent<C_CharaStatus>()) status->CharaWeaponSet();
}
