#pragma once
// The two weapon enumerations the character step compares: what a mounted weapon is, and on
// which button moment it fires. The weapon record aliases them
// (`using en_WeaponType = ::weapon_kinds::en_WeaponType;`) so that both layers share one type.
#include "platform/engine.h"

namespace weapon_kinds {
enum class en_WeaponType { LongRangeWeapon = 0, ShortRangeWeapon = 1, AssistWeapon = 2 };
// Numbered differently from C_ObjectStatus::PushFlg; the two are matched by name.
enum class AttackTiming { PushStart = 0, PushEnd = 1, PushLong = 2 };
}  // namespace weapon_kinds

PURRO_ENUM(weapon_kinds::en_WeaponType, LongRangeWeapon, ShortRangeWeapon, AssistWeapon)
PURRO_ENUM(weapon_kinds::AttackTiming, PushStart, PushEnd, PushLong)
