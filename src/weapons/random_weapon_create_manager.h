#pragma once
// The random weapon generator's manager: its working names and the base weapon object.
#include <string>

#include "base/singleton.h"

class C_RandomWeaponCreateManager : public SingletonComponent<C_RandomWeaponCreateManager> {
    PURRO_COMPONENT(C_RandomWeaponCreateManager)
public:
    std::string m_CreateNameJp;
    std::string m_CreateNameEng;
    int m_Rare = 0;
    eng::Ref<eng::GameObject> m_BaseWeaponObj;

    template <class V>
    void Fields(V& v) {
        v("m_CreateNameJp", m_CreateNameJp);
        v("m_CreateNameEng", m_CreateNameEng);
        v("m_Rare", m_Rare);
        v("m_BaseWeaponObj", m_BaseWeaponObj);
    }
};
