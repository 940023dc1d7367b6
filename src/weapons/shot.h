#pragma once
// Shots and attack objects: their lifetime, straight and homing flight, and the stepped
// spin-and-grow effect.
#include "platform/engine.h"
#include "platform/tween.h"

namespace eng {
class Rigidbody2D;
}
class C_ObjectStatus;

class C_ShotObj : public eng::Component {
    PURRO_COMPONENT(C_ShotObj)
public:
    float m_Life = 10;
    float m_DestroySpeed = 0;
    float m_LifeTimeStopTimer = 0;
    float m_LifeTimeStopLimitTimer = 0;
    eng::Tween m_ObjTween;

    template <class V>
    void Fields(V& v) {
        v("m_Life", m_Life);
        v("m_DestroySpeed", m_DestroySpeed);
        v("m_LifeTimeStopTimer", m_LifeTimeStopTimer);
        v("m_LifeTimeStopLimitTimer", m_LifeTimeStopLimitTimer);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Pauses the life for s_Time seconds; refused until 1.5 x s_Time after the last pause.
    void SetLifeTImeStopTime(float s_Time);

private:
    eng::Ref<C_ObjectStatus> m_Status;
};

class C_ShotType_NomalShot : public eng::Component {
    PURRO_COMPONENT(C_ShotType_NomalShot)
public:
    eng::Vector2 m_MoveVec;
    template <class V>
    void Fields(V& v) {
        v("m_MoveVec", m_MoveVec);
    }
    void Start() override;
};

class C_ShotType_HomingShot : public eng::Component {
    PURRO_COMPONENT(C_ShotType_HomingShot)
public:
    float _rotSpeed = 3;
    float _speed = 3;
    int m_HomingTime = 100;

    template <class V>
    void Fields(V& v) {
        v("_rotSpeed", _rotSpeed);
        v("_speed", _speed);
        v("m_HomingTime", m_HomingTime);
    }

    // Direction of flight, degrees.
    float Direction() const;
    void Start() override;
    void Update() override;

private:
    eng::Ref<eng::Rigidbody2D> m_Body;
    eng::Ref<C_ObjectStatus> m_Status;
};

class C_BulletUpdate : public eng::Component {
    PURRO_COMPONENT(C_BulletUpdate)
public:
    eng::Ref<eng::Transform> m_Trans;
    float m_RotateSpeed = 0;
    float m_ScaleSpeed = 0;
    template <class V>
    void Fields(V& v) {
        v("m_Trans", m_Trans);
        v("m_RotateSpeed", m_RotateSpeed);
        v("m_ScaleSpeed", m_ScaleSpeed);
    }
    void Start() override;

private:
    eng::Routine Step();
};
