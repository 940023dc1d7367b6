#pragma once
// What a character carries: its weapon slots (weapon database entries on named weapon points),
// the weapon database's templates, and the part of a weapon object its character drives.
#include <string>
#include <vector>

#include "platform/engine.h"

// One weapon database entry: a weapon name and its template.
struct WeaponEntry {
    std::string m_ObjName;
    eng::PrefabRef m_Obj;
    bool m_NowUse = false;
    void SetAll(const WeaponEntry& s_WeaponObj) { *this = s_WeaponObj; }
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ObjName);
        PURRO_FIELD(m_Obj);
        PURRO_FIELD(m_NowUse);
    }
};

// The weapon database's template "Weapon/<name>", or null when there is none.
eng::GameObject* WeaponTemplate(const std::string& s_Name);

// A character's weapon sets; one of them (the status's m_NowCharaWeapon) is mounted.
class C_WeaponSlot : public eng::Component {
    PURRO_COMPONENT(C_WeaponSlot)
public:
    // One weapon entry: a database weapon on a named weapon point.
    struct C_WeaponObj {
        std::string m_SetPointName;
        std::string m_ObjName;
        WeaponEntry m_WeaponObj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_SetPointName);
            PURRO_FIELD(m_ObjName);
            PURRO_FIELD(m_WeaponObj);
        }
    };
    using WeaponObjList = std::vector<C_WeaponObj>;

    struct C_Slot {
        std::string m_SlotName;
        WeaponObjList m_WeaponObjList;

        bool GetWeaponPointCheck(const std::string& s_WeaponPointName) const;
        C_WeaponObj* GetWeaponObjSetPointName(const std::string& s_SetPointName);
        void SetWeaponObjSetPointName(const std::string& s_SetPointName, const C_WeaponObj& s_WeaponPointObj);
        void WeaponPointDelete(const std::string& s_SetPointName);
        std::string GetWeaponNameSetPointNameJp(const std::string& s_SetPointName) const;
        std::string GetWeaponNameSetPointName(const std::string& s_SetPointName) const;
        int GetWeaponMax() const { return static_cast<int>(m_WeaponObjList.size()) - 1; }

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_SlotName);
            PURRO_FIELD(m_WeaponObjList);
        }
    };
    using SlotList = std::vector<C_Slot>;

    SlotList m_SlotList;

    int GetSlotMax() const { return static_cast<int>(m_SlotList.size()) - 1; }
    // The slot at index i, or null outside [0, GetSlotMax()].
    C_Slot* GetSlot(int i);

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SlotList);
    }
};

// What the character sets on a weapon object it mounts and fires. The weapon's behaviour
// (C_WeaponObj) derives from it and declares these fields with its own.
class CarriedWeapon : public eng::Component {
public:
    eng::Ref<eng::GameObject> Character;  // who carries the weapon, set when it is mounted
    bool m_ShotFlg = false;               // the character's fire request, set every step
};
