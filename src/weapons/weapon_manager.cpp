#include "weapons/weapon_manager.h"

PURRO_REGISTER_COMPONENT(C_WeaponManager)
