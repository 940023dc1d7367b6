/*
 * Declares the data a character template and its weapon parts carry, plus one component that acts
 * every frame. The start set begins its work from Start, while the base, barrel and muzzle
 * components only hold references and bullet lists for other code to read. The freezer works
 * through a flag that content switches by name, and its release counter is shared by all
 * instances.
 */
#pragma once
// Starting weapons of a character template, the mount points of weapon parts, and the
// freezer of a weapon's (or a guardian's) body.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "characters/weapon_status.h"

namespace eng {
class Rigidbody2D;
}
class C_WeaponObj;

class C_StartWeaponSet : public eng::Component {
    PURRO_COMPONENT(C_StartWeaponSet)
public:
    using C_RandomSetWeaponList = std::vector<std::string>;
    // One starting weapon. A new member also needs its line in Fields, or visitors of this struct
    // will not see it.
    struct C_StartSetWeaponObj {
        std::string m_WeaponPointName;
        int m_SlotNum = 0;
        bool m_RandomSetWeaponFlg = false;
        std::string m_SetWeaponName;
        C_RandomSetWeaponList m_RandomSetWeaponNameList;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_WeaponPointName);
            PURRO_FIELD(m_SlotNum);
            PURRO_FIELD(m_RandomSetWeaponFlg);
            PURRO_FIELD(m_SetWeaponName);
            PURRO_FIELD(m_RandomSetWeaponNameList);
        }
    };
    using C_StartSetWeaponList = std::vector<C_StartSetWeaponObj>;

    C_StartSetWeaponList m_StartSetWeaponList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StartSetWeaponList);
    }

    // WeaponSet runs when the component starts, so the list has to be filled by then.
    void Start() override { WeaponSet(); }
    void WeaponSet();
};

class C_WeaponPartsBasePoint : public eng::Component {
    PURRO_COMPONENT(C_WeaponPartsBasePoint)
public:
    eng::Ref<eng::GameObject> m_MagazinPoint;
    eng::Ref<eng::GameObject> m_BarrelPoint;
    eng::Ref<eng::GameObject> m_ScopePoint;
    eng::Ref<eng::GameObject> m_StockPoint;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MagazinPoint);
        PURRO_FIELD(m_BarrelPoint);
        PURRO_FIELD(m_ScopePoint);
        PURRO_FIELD(m_StockPoint);
    }
};

class C_WeaponPartsBarrelPoint : public eng::Component {
    PURRO_COMPONENT(C_WeaponPartsBarrelPoint)
public:
    eng::Ref<eng::GameObject> m_MuzzlePoint;
    // Uses the list type that the weapon status defines, so a barrel's entries have the same form
    // as a weapon's own.
    TovrelEditer::C_WeaponStatus::BulletObjList m_BulletList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MuzzlePoint);
        PURRO_FIELD(m_BulletList);
    }
};

class C_WeaponPartsMuzzlePoint : public eng::Component {
    PURRO_COMPONENT(C_WeaponPartsMuzzlePoint)
public:
    TovrelEditer::C_WeaponStatus::BulletObjList m_BulletList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_BulletList);
    }
};

class C_NonActiveWeapon : public eng::Component {
    PURRO_COMPONENT(C_NonActiveWeapon)
public:
    // False by default: a body is left alone until content or a caller sets the flag.
    bool Active = false;
    eng::Ref<C_WeaponObj> m_WeaponObj;
    eng::Ref<eng::Rigidbody2D> m_rigidbody2D;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(Active);
        PURRO_FIELD(m_WeaponObj);
        PURRO_FIELD(m_rigidbody2D);
    }
    // The flag is content's to drive: an animation event sets it (a guardian that sleeps, then
    // wakes).
    template <class V>
    static void Methods(V& v) {
        // Animation events find the method by this string, so renaming it breaks the content that
        // calls it.
        v("SetActiveFlag", &C_NonActiveWeapon::SetActiveFlag);
    }
    // Clearing the flag ends the hold; the body's kinematic setting stays as it is.
    void SetActiveFlag(bool s_Active);
    // Frozen objects let go since the last reset (the run report's "guardians woken").
    static int64_t& Woken();
    void Update() override;
};
