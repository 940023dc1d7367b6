/*
 * Registers the icon manager, whose class adds no data fields.
 */
#include "weapons/weapon_icon_manager.h"

PURRO_REGISTER_COMPONENT(C_WeaponIconManager)
