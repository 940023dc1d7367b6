#pragma once
// A floor hazard that travels: it glides back and forth between its start and start + m_Travel
// (local units) at m_Speed units a second and spins at m_SpinSpeed degrees a second. Saws and
// patrolling blades are made of it and a damaging trigger.
#include "platform/engine.h"

class C_HazardMove : public eng::Component {
    PURRO_COMPONENT(C_HazardMove)
public:
    eng::Vector2 m_Travel;  // from the start to the far end, in the parent's units
    float m_Speed = 2;      // units a second along the way
    float m_SpinSpeed = 0;  // degrees a second, counter-clockwise
    float m_Phase = 0;      // 0..1: where on its way it starts

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Travel);
        PURRO_FIELD(m_Speed, eng::checks::Range(0.0f, 100.0f));
        PURRO_FIELD(m_SpinSpeed);
        PURRO_FIELD(m_Phase, eng::checks::Range(0.0f, 1.0f));
    }

    void Start() override;
    void Update() override;

    // Where along the way (0 the start, 1 the far end) it is after `seconds` of travel.
    float Along(float seconds) const;

private:
    eng::Vector3 start_;
    float time_ = 0;
};
