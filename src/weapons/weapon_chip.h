#pragma once
// Weapon chips: items that carry a weapon (C_ItemObj::m_SelectWeapon) and show its model.
// C_RandomWeaponChip draws the chip's weapon from a list when the chip appears; collecting a
// chip mounts its weapon on the collector in the current slot (weapon_chip::Take).
#include <string>
#include <vector>

#include "characters/weapon_status.h"
#include "items/item_obj.h"
#include "platform/engine.h"

class C_CharaStatus;

// On a chip template: the chip's weapon, drawn uniformly from the database names of the list
// when the chip is created (before the item shows its model).
class C_RandomWeaponChip : public eng::Component {
    PURRO_COMPONENT(C_RandomWeaponChip)
public:
    std::vector<std::string> m_WeaponNameList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_WeaponNameList);
    }
    void Awake() override;
};

namespace weapon_chip {

// The weapon point whose weapon a chip replaces, in the character's current slot: the first
// point, in list order, that holds a weapon of the chip's type there (a gun replaces a gun, a
// blade a blade); failing that the first point empty in that slot; failing that the first
// point. Empty when the character has no weapon points.
std::string ChipPoint(C_CharaStatus& status, TovrelEditer::C_WeaponStatus::en_WeaponType chipType);

// Mounts the chip's weapon on the character that owns collector (the collector or one of its
// parents) and returns the weapon's shown name; empty, with nothing changed, when there is no
// such character or the chip's weapon has no template.
std::string Take(eng::GameObject* collector, const C_ItemObj::C_SelectWeapon& weapon);

}  // namespace weapon_chip
