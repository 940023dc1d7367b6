#pragma once
// The root of every floor, placed or from a template: where it begins and where it ends.
#include "platform/engine.h"

class C_MapObj : public eng::Component {
    PURRO_COMPONENT(C_MapObj)
public:
    // Joined to the previous floor's end; the map wall's place at battle start; a revived
    // player's place.
    eng::Ref<eng::GameObject> m_StartPoint;
    // The next floor's start goes here; the map wall stops 3 units before its x.
    eng::Ref<eng::GameObject> m_EndPoint;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StartPoint);
        PURRO_FIELD(m_EndPoint);
    }
};
