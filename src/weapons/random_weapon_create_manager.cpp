#include "weapons/random_weapon_create_manager.h"

PURRO_REGISTER_COMPONENT(C_RandomWeaponCreateManager)
