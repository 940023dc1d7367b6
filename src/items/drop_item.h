#pragma once
// What a defeated character or a broken gimmick leaves behind: a drop table rolled entry by
// entry, try by try, with each item flung in a spread around one direction.
#include <vector>

#include "platform/engine.h"

class C_DropItem : public eng::Component {
    PURRO_COMPONENT(C_DropItem)
public:
    struct C_DropItemObj {
        eng::PrefabRef m_ItemObj;
        float m_DropRate = 0;  // percent per try
        int m_CountMax = 0;    // tries
        template <class V>
        void Fields(V& v) {
            v("m_ItemObj", m_ItemObj);
            v("m_DropRate", m_DropRate);
            v("m_CountMax", m_CountMax);
        }
    };

    float m_DropRot = 90;  // degrees, counter-clockwise from +x
    float m_DropDeflection = 0;
    float m_DropShotPower = 0;
    std::vector<C_DropItemObj> m_DropItemList;

    template <class V>
    void Fields(V& v) {
        v("m_DropRot", m_DropRot);
        v("m_DropDeflection", m_DropDeflection);
        v("m_DropShotPower", m_DropShotPower);
        v("m_DropItemList", m_DropItemList);
    }

    // Rolls the table and flings what comes out; returns the items made (in roll order).
    std::vector<eng::GameObject*> ItemDrop();
    // Gives a dropped item its flight: one impulse along (cos θ, sin θ) × power.
    static void Fling(eng::GameObject* item, float degrees, float power);
};
