#pragma once
// Enemies carry their own weapons in their weapon slots rather than taking them from the
// player's weapon database; this mounts the current slot before the enemy's first frame.
#include "platform/engine.h"

class C_EnemyWeaponMount : public eng::Component {
    PURRO_COMPONENT(C_EnemyWeaponMount)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};
