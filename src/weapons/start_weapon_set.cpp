/*
 * Holds a weapon's or guardian's body still while its flag is set, and counts each release for the
 * run report.
 */
#include "weapons/start_weapon_set.h"

#include "platform/physics/physics.h"
#include "weapons/weapon_obj.h"

int64_t& C_NonActiveWeapon::Woken() {
    static int64_t woken = 0;
    return woken;
}

void C_NonActiveWeapon::SetActiveFlag(bool s_Active) {
    // Just the change from held to released counts, so clearing the flag twice adds one.
    if (Active && !s_Active) Woken() += 1;
    Active = s_Active;
}

void C_NonActiveWeapon::Update() {
    if (!Active || !m_rigidbody2D) return;
    m_rigidbody2D->SetVelocity({0, 0});
    m_rigidbody2D->SetIsKinematic(true);
}

PURRO_REGISTER_COMPONENT(C_WeaponPartsBasePoint)
PURRO_REGISTER_COMPONENT(C_WeaponPartsBarrelPoint)
PURRO_REGISTER_COMPONENT(C_WeaponPartsMuzzlePoint)
PURRO_REGISTER_COMPONENT(C_NonActiveWeapon)
