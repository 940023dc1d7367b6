/*
 * A shared record of values that other components find on the same object and read each frame.
 * C_TargetRotate turns the target position and speed into a movement vector, and C_EnemyLook
 * compares the hit points with those of the frame before to notice damage. Writers set the members
 * directly, so the cap applied by Update takes effect only when Update next runs.
 */
#pragma once
// Hit points, spirit points and attack values of everything that can be hurt, and of shots.
#include "platform/engine.h"

class C_ObjectStatus : public eng::Component {
    PURRO_COMPONENT(C_ObjectStatus)
public:
    enum class PushFlg { NonPush = 0, PushStart = 1, PushLong = 2, PushEnd = 3 };
    enum class Team { Player = 0, Enemy = 1, General = 2 };
    enum class SetPosMoveStatus { Wait = 0, MoveStart = 1, Moveing = 2, MoveEnd = 3 };

    int m_Score = 0;
    // C_TargetRotate multiplies a direction of length one by this: with speed 4 and a target 3
    // right and 4 up, the movement vector is (2.4, 3.2).
    float m_MoveSpeed = 0;
    float m_RotateSpeed = 0;
    // A world position: C_TargetRotate subtracts the object's own world position from it, so a
    // value relative to a parent would aim wrongly.
    eng::Vector3 m_TargetPos;
    eng::Vector3 m_MovePos;
    eng::Ref<eng::GameObject> m_ParentObj;
    bool m_UseParentHP = false;
    PushFlg m_PushFlg = PushFlg::NonPush;
    float m_HitPointMAX = 0;
    // C_EnemyLook reports an enemy as defeated when this is zero or less as its object is
    // destroyed.
    float m_HitPoint = 0;
    float m_HitPointRecoveryPoint = 0;
    float m_SpiritualPointMAX = 0;
    float m_SpiritualPoint = 0;
    float m_SpiritualRecoveryPoint = 0;
    float m_SPRecoveryDelayTime = 0;
    float m_DefensePoint = 0;
    float m_GhostModePoint = 0;
    float m_AttackPoint = 0;
    float m_AttackDeflectionPoint = 0;
    Team m_Team = Team::Player;
    bool m_SetPosMoveFlg = false;
    SetPosMoveStatus m_SetPosMoveStatus = SetPosMoveStatus::Wait;
    eng::Vector3 m_SetPosMovePos;
    bool m_BossFlg = false;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Score);
        PURRO_FIELD(m_MoveSpeed);
        PURRO_FIELD(m_RotateSpeed);
        PURRO_FIELD(m_TargetPos);
        PURRO_FIELD(m_MovePos);
        PURRO_FIELD(m_ParentObj);
        PURRO_FIELD(m_UseParentHP);
        PURRO_FIELD(m_PushFlg);
        // Negative hit points would be a character dead before it is hit.
        PURRO_FIELD(m_HitPointMAX, eng::checks::NotNegative("m_HitPointMAX"));
        PURRO_FIELD(m_HitPoint, eng::checks::NotNegative("m_HitPoint"));
        PURRO_FIELD(m_HitPointRecoveryPoint);
        PURRO_FIELD(m_SpiritualPointMAX);
        PURRO_FIELD(m_SpiritualPoint);
        PURRO_FIELD(m_SpiritualRecoveryPoint);
        PURRO_FIELD(m_SPRecoveryDelayTime);
        PURRO_FIELD(m_DefensePoint);
        PURRO_FIELD(m_GhostModePoint);
        PURRO_FIELD(m_AttackPoint);
        PURRO_FIELD(m_AttackDeflectionPoint);
        PURRO_FIELD(m_Team);
        PURRO_FIELD(m_SetPosMoveFlg);
        PURRO_FIELD(m_SetPosMoveStatus);
        PURRO_FIELD(m_SetPosMovePos);
        PURRO_FIELD(m_BossFlg);
    }

    void Start() override;
    // Keeps both points at or below their maximum; there is no lower bound.
    void Update() override;
    // Copies m_MoveSpeed through m_SetPosMovePos; m_Score and m_BossFlg stay.
    void SetAll(const C_ObjectStatus& s_ObjectStatus);
};

// The names repeat the enumerators declared in the class, so a change there has to be made here
// too.
PURRO_ENUM(C_ObjectStatus::PushFlg, NonPush, PushStart, PushLong, PushEnd)
PURRO_ENUM(C_ObjectStatus::Team, Player, Enemy, General)
PURRO_ENUM(C_ObjectStatus::SetPosMoveStatus, Wait, MoveStart, Moveing, MoveEnd)
