#pragma once
// A floor object that moves by the vector of its C_ObjectMove (units a second): a lift or a
// mover. Through a kinematic body when the object has one, so what stands on it rides along.
// With m_TurnDistance above 0 it turns its vector round each time it has gone that far since
// it last turned, after a pause of m_TurnWait seconds: a lift that goes up and down, a
// platform that goes to and fro. Whoever writes the vector (a tracker) steers it.
#include "platform/engine.h"

class C_ObjectMove;

class C_VectorMove : public eng::Component {
    PURRO_COMPONENT(C_VectorMove)
public:
    float m_TurnDistance = 0;  // units along the way before it turns back; 0: it never turns
    float m_TurnWait = 0;      // seconds it waits at each end

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_TurnDistance, eng::checks::Range(0.0f, 1000.0f));
        PURRO_FIELD(m_TurnWait, eng::checks::Range(0.0f, 60.0f));
    }

    void Start() override;
    void FixedUpdate() override;

    // Units travelled since it last turned, and whether it waits at an end now.
    float travelled() const { return travelled_; }
    bool waiting() const { return wait_ > 0; }

private:
    void Stop();
    C_ObjectMove* move_ = nullptr;
    eng::Rigidbody2D* body_ = nullptr;
    float travelled_ = 0;
    float wait_ = 0;
};
