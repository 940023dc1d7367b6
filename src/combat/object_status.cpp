/*
 * Resets the movement states at start, caps the points each frame and copies one status onto
 * another.
 */
#include "combat/object_status.h"

PURRO_REGISTER_COMPONENT(C_ObjectStatus)

void C_ObjectStatus::Start() {
    // Overrides whatever the fields held before, including values SetAll copied in before Start
    // ran.
    m_PushFlg = PushFlg::NonPush;
    m_SetPosMoveFlg = false;
    m_SetPosMoveStatus = SetPosMoveStatus::Wait;
}

void C_ObjectStatus::Update() {
    // Lowering a maximum also cuts the points at the next Update: 120 with a maximum of 100
    // becomes 100.
    if (m_HitPoint > m_HitPointMAX) m_HitPoint = m_HitPointMAX;
    if (m_SpiritualPoint > m_SpiritualPointMAX) m_SpiritualPoint = m_SpiritualPointMAX;
}

// A field-by-field copy, so a new field must be added by hand. The maxima travel with the points;
// otherwise the next Update would cap the copied points by the old maxima.
void C_ObjectStatus::SetAll(const C_ObjectStatus& s) {
    m_MoveSpeed = s.m_MoveSpeed;
    m_RotateSpeed = s.m_RotateSpeed;
    m_TargetPos = s.m_TargetPos;
    m_MovePos = s.m_MovePos;
    m_ParentObj = s.m_ParentObj;
    m_UseParentHP = s.m_UseParentHP;
    m_PushFlg = s.m_PushFlg;
    m_HitPointMAX = s.m_HitPointMAX;
    m_HitPoint = s.m_HitPoint;
    m_HitPointRecoveryPoint = s.m_HitPointRecoveryPoint;
    m_SpiritualPointMAX = s.m_SpiritualPointMAX;
    m_SpiritualPoint = s.m_SpiritualPoint;
    m_SpiritualRecoveryPoint = s.m_SpiritualRecoveryPoint;
    m_SPRecoveryDelayTime = s.m_SPRecoveryDelayTime;
    m_DefensePoint = s.m_DefensePoint;
    m_GhostModePoint = s.m_GhostModePoint;
    m_AttackPoint = s.m_AttackPoint;
    m_AttackDeflectionPoint = s.m_AttackDeflectionPoint;
    m_Team = s.m_Team;
    m_SetPosMoveFlg = s.m_SetPosMoveFlg;
    m_SetPosMoveStatus = s.m_SetPosMoveStatus;
    m_SetPosMovePos = s.m_SetPosMovePos;
}
