/*
 * Public state shared by the combat components. Attacks and hazards write the hit points directly,
 * with no damage method or event between them, so the hit flash notices a loss by comparing values
 * from frame to frame and the gauges read them on every Update.
 */
#pragma once
// Hit points, spirit points and attack values of everything that can be hurt, and of shots.
#include "platform/engine.h"

// Both maxima start at 0, so a status whose maxima are left unset has positive points cut to 0 by
// its first Update.
class C_ObjectStatus : public eng::Component {
    PURRO_COMPONENT(C_ObjectStatus)
public:
    enum class PushFlg { NonPush = 0, PushStart = 1, PushLong = 2, PushEnd = 3 };
    enum class Team { Player = 0, Enemy = 1, General = 2 };
    enum class SetPosMoveStatus { Wait = 0, MoveStart = 1, Moveing = 2, MoveEnd = 3 };

    int m_Score = 0;
    // Length of the vector C_TargetRotate writes to C_ObjectMove.
    float m_MoveSpeed = 0;
    float m_RotateSpeed = 0;
    // C_TargetRotate compares this with the local position, so both must be in the same space.
    eng::Vector3 m_TargetPos;
    eng::Vector3 m_MovePos;
    eng::Ref<eng::GameObject> m_ParentObj;
    // Trigger hits then go to the status on m_ParentObj, and hurt nothing if that is missing.
    bool m_UseParentHP = false;
    PushFlg m_PushFlg = PushFlg::NonPush;
    float m_HitPointMAX = 0;
    // May go below 0 when a hit takes more than is left.
    float m_HitPoint = 0;
    float m_HitPointRecoveryPoint = 0;
    float m_SpiritualPointMAX = 0;
    float m_SpiritualPoint = 0;
    float m_SpiritualRecoveryPoint = 0;
    float m_SPRecoveryDelayTime = 0;
    float m_DefensePoint = 0;
    float m_GhostModePoint = 0;
    float m_AttackPoint = 0;
    // Truncated to a whole number when rolled: 2.7 acts as 2.
    float m_AttackDeflectionPoint = 0;
    Team m_Team = Team::Player;
    bool m_SetPosMoveFlg = false;
    SetPosMoveStatus m_SetPosMoveStatus = SetPosMoveStatus::Wait;
    eng::Vector3 m_SetPosMovePos;
    bool m_BossFlg = false;

    // Hands each field to the visitor with its name; a new field needs a line here, and one in
    // SetAll if it should be copied.
    template <class V>
    void Fields(V& v) {
        v("m_Score", m_Score);
        v("m_MoveSpeed", m_MoveSpeed);
        v("m_RotateSpeed", m_RotateSpeed);
        v("m_TargetPos", m_TargetPos);
        v("m_MovePos", m_MovePos);
        v("m_ParentObj", m_ParentObj);
        v("m_UseParentHP", m_UseParentHP);
        v("m_PushFlg", m_PushFlg);
        v("m_HitPointMAX", m_HitPointMAX);
        v("m_HitPoint", m_HitPoint);
        v("m_HitPointRecoveryPoint", m_HitPointRecoveryPoint);
        v("m_SpiritualPointMAX", m_SpiritualPointMAX);
        v("m_SpiritualPoint", m_SpiritualPoint);
        v("m_SpiritualRecoveryPoint", m_SpiritualRecoveryPoint);
        v("m_SPRecoveryDelayTime", m_SPRecoveryDelayTime);
        v("m_DefensePoint", m_DefensePoint);
        v("m_GhostModePoint", m_GhostModePoint);
        v("m_AttackPoint", m_AttackPoint);
        v("m_AttackDeflectionPoint", m_AttackDeflectionPoint);
        v("m_Team", m_Team);
        v("m_SetPosMoveFlg", m_SetPosMoveFlg);
        v("m_SetPosMoveStatus", m_SetPosMoveStatus);
        v("m_SetPosMovePos", m_SetPosMovePos);
        v("m_BossFlg", m_BossFlg);
    }

    void Start() override;
    // Keeps both points at or below their maximum; there is no lower bound.
    void Update() override;
    // Copies m_MoveSpeed through m_SetPosMovePos; m_Score and m_BossFlg stay.
    void SetAll(const C_ObjectStatus& s_ObjectStatus);
};

// The enumerators are listed again by hand, so a new one must be added here as well.
PURRO_ENUM(C_ObjectStatus::PushFlg, NonPush, PushStart, PushLong, PushEnd)
PURRO_ENUM(C_ObjectStatus::Team, Player, Enemy, General)
PURRO_ENUM(C_ObjectStatus::SetPosMoveStatus, Wait, MoveStart, Moveing, MoveEnd)
