#pragma once
// The weapon manager: the weapon database, the generated weapons, the parent of every shot,
// and the mounting of weapons on characters' weapon points.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "characters/carried_weapons.h"
#include "characters/weapon_status.h"

class C_CharaStatus;

class C_WeaponManager : public SingletonComponent<C_WeaponManager> {
    PURRO_COMPONENT(C_WeaponManager)
public:
    using WS = TovrelEditer::C_WeaponStatus;

    // One database entry (characters/carried_weapons.h: the slots hold them too).
    using WeaponObj = WeaponEntry;
    using WeaponObjList = std::vector<WeaponObj>;

    // The values of one generated weapon; the parts it was composed of come last.
    struct C_RandomWeaponStatus : TovrelEditer::WeaponValues, WeaponPartSet {
        float m_AttackPoint = 0;
        float m_AttackDeflectionPoint = 0;

        // A copy whose list entries are shared with the source.
        void SetAll(const C_RandomWeaponStatus& s_WeaponStatus) {
            TovrelEditer::CopySharingEmitters(*this, s_WeaponStatus);
        }

        template <class V>
        void Fields(V& v) {
            ValueFields(v);
            PURRO_FIELD(m_AttackPoint);
            PURRO_FIELD(m_AttackDeflectionPoint);
            PartFields(v);
        }
    };

    // One generated weapon: its name, the base object its parts were set on, and its values.
    struct RandomCreateWeaponObj {
        std::string m_ObjName;
        eng::Ref<eng::GameObject> m_Obj;
        C_RandomWeaponStatus m_RandomWeaponStatus;
        bool m_NowUse = false;
        void SetAll(const RandomCreateWeaponObj& s_RandomCreateWeaponObj);
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ObjName);
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_NowUse);
        }
    };

    eng::Ref<eng::GameObject> m_BulletParent;
    WeaponObjList m_WeaponObjList;
    std::vector<RandomCreateWeaponObj> m_RandomCreateWeaponObjList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_BulletParent);
        PURRO_FIELD(m_WeaponObjList);
    }

    void Init() override;

    void RandomWeaponSetAdd(const RandomCreateWeaponObj& s_RandomCreateWeapon);
    // The template "Weapon/" + name, placed at the origin; null when there is none.
    eng::GameObject* CreateWeaponName(const std::string& s_Name);
    bool WeaponNameCheck(const std::string& s_Name) const;
    eng::GameObject* GetWeaponPrefab(const std::string& s_Name) const;
    // Database look-ups: the first entry of that name, or null.
    const WeaponObj* GetWeaponNameSearch(const std::string& s_Name) const;
    eng::GameObject* GetWeaponObjNameSearch(const std::string& s_Name) const;
    eng::GameObject* GetWeaponObjGONameSearch(const std::string& s_GOName) const;

    // Strips every weapon of the character (the objects go at the end of the frame).
    static void WeaponAllUnEquipment(C_CharaStatus* s_CharaSt);
    void CharaWeaponAllUnEquipment(const std::string& s_Name);
    // Mounts one weapon on the first live weapon point of that name; returns it or null.
    static eng::GameObject* WeaponEqulipmentName(eng::GameObject* s_CharaObj,
                                                 const std::string& s_WeaponPointName,
                                                 const eng::PrefabRef& s_WeaponObj);
    eng::GameObject* CharaWeaponEqulipmentName(const std::string& s_WeaponPointName,
                                               const std::string& s_CharaName,
                                               const eng::PrefabRef& s_WeaponObj);
};
