#pragma once
// The weapon manager: the weapon database, the generated weapons, the parent of every shot,
// and the mounting of weapons on characters' weapon points.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "weapons/weapon_status.h"

class C_CharaStatus;

class C_WeaponManager : public SingletonComponent<C_WeaponManager> {
    PURRO_COMPONENT(C_WeaponManager)
public:
    using WS = TovrelEditer::C_WeaponStatus;

    // One database entry: a weapon name and its template.
    struct WeaponObj {
        std::string m_ObjName;
        eng::PrefabRef m_Obj;
        bool m_NowUse = false;
        void SetAll(const WeaponObj& s_WeaponObj) {
            m_ObjName = s_WeaponObj.m_ObjName;
            m_Obj = s_WeaponObj.m_Obj;
            m_NowUse = s_WeaponObj.m_NowUse;
        }
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ObjName);
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_NowUse);
        }
    };
    using WeaponObjList = std::vector<WeaponObj>;

    // The values of one generated weapon; the parts it was composed of come last.
    struct C_RandomWeaponStatus : WeaponPartSet {
        std::string m_WeaponNameJp;
        std::string m_WeaponNameEng;
        float m_Deflection = 0;
        float m_Range = 0;
        float m_ShotPowoer = 0;
        float m_ShotRotateSpeed = 0;
        float m_ShotParFrame = 0;
        bool m_NoMagazineFlg = false;
        int m_MagazineCountMax = 0;
        float m_ReloadCountMax = 0;
        float m_KnockBack = 0;
        eng::PrefabRef m_TargetCursorObj;
        std::string m_AttackAnimeName;
        float m_AttackAnimeSpeed = 0;
        WS::ComboActionList m_ComboActionList;
        WS::BulletObjList m_BulletObjList;
        WS::en_WeaponType m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
        WS::en_WeaponCategory m_WeaponCategory = WS::en_WeaponCategory::Hammer;
        bool m_WeaponFlashFlg = false;
        WS::en_Rarity m_Rarity = WS::en_Rarity::Common;
        float m_AttackPoint = 0;
        float m_AttackDeflectionPoint = 0;

        // A copy whose list entries are shared with the source.
        void SetAll(const C_RandomWeaponStatus& s_WeaponStatus);

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_WeaponNameJp);
            PURRO_FIELD(m_WeaponNameEng);
            PURRO_FIELD(m_Deflection);
            PURRO_FIELD(m_Range);
            PURRO_FIELD(m_ShotPowoer);
            PURRO_FIELD(m_ShotRotateSpeed);
            PURRO_FIELD(m_ShotParFrame);
            PURRO_FIELD(m_NoMagazineFlg);
            PURRO_FIELD(m_MagazineCountMax);
            PURRO_FIELD(m_ReloadCountMax);
            PURRO_FIELD(m_KnockBack);
            PURRO_FIELD(m_TargetCursorObj);
            PURRO_FIELD(m_AttackAnimeName);
            PURRO_FIELD(m_AttackAnimeSpeed);
            PURRO_FIELD(m_ComboActionList);
            PURRO_FIELD(m_BulletObjList);
            PURRO_FIELD(m_WeaponType);
            PURRO_FIELD(m_WeaponCategory);
            PURRO_FIELD(m_WeaponFlashFlg);
            PURRO_FIELD(m_Rarity);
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
