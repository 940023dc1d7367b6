#pragma once
// A plain holder of a movement vector (written by the target rotator); moves nothing itself.
#include "platform/engine.h"

class C_ObjectMove : public eng::Component {
    PURRO_COMPONENT(C_ObjectMove)
public:
    eng::Vector2 m_MoveVec;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MoveVec);
    }
};
