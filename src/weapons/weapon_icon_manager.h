#pragma once
// The registry of weapon category and type icons.
#include "base/singleton.h"

class C_WeaponIconManager : public SingletonComponent<C_WeaponIconManager> {
    PURRO_COMPONENT(C_WeaponIconManager)
public:
    template <class V>
    void Fields(V&) {}
};
