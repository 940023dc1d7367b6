#pragma once
// The weapon manager: the weapon database and the parent of every shot.
#include <string>
#include <vector>

#include "base/singleton.h"

class C_WeaponManager : public SingletonComponent<C_WeaponManager> {
    PURRO_COMPONENT(C_WeaponManager)
public:
    struct WeaponObj {
        std::string m_ObjName;
        eng::PrefabRef m_Obj;
        bool m_NowUse = false;
        template <class V>
        void Fields(V& v) {
            v("m_ObjName", m_ObjName);
            v("m_Obj", m_Obj);
            v("m_NowUse", m_NowUse);
        }
    };
    using WeaponObjList = std::vector<WeaponObj>;

    eng::Ref<eng::GameObject> m_BulletParent;
    WeaponObjList m_WeaponObjList;

    template <class V>
    void Fields(V& v) {
        v("m_BulletParent", m_BulletParent);
        v("m_WeaponObjList", m_WeaponObjList);
    }
};
