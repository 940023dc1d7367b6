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
            PURRO_FIELD(m_ItemObj);
            PURRO_FIELD(m_DropRate);
            PURRO_FIELD(m_CountMax);
        }
    };

    float m_DropRot = 90;  // degrees, counter-clockwise from +x
    float m_DropDeflection = 0;
    float m_DropShotPower = 0;
    std::vector<C_DropItemObj> m_DropItemList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DropRot);
        PURRO_FIELD(m_DropDeflection);
        PURRO_FIELD(m_DropShotPower);
        PURRO_FIELD(m_DropItemList);
    }

    // Rolls the table and flings what comes out; returns the items made (in roll order).
    std::vector<eng::GameObject*> ItemDrop();
    // Gives a dropped item its flight: one impulse along (cos θ, sin θ) × power.
    static void Fling(eng::GameObject* item, float degrees, float power);
};
