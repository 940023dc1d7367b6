#include "characters/chara_obj.h"

PURRO_REGISTER_COMPONENT(C_CharaObj)

void C_CharaObj::Start() {
    m_JumpCounter = 0;
    m_CharaStatus = GetComponent<C_CharaStatus>();
    m_CharaRigidbody = GetComponent<eng::Rigidbody2D>();
    m_ObjectStatus = GetComponent<C_ObjectStatus>();
    m_CharaLookVec = EN_CharaMoveVec::Idle;
    m_CharaMoveVec = EN_CharaMoveVec::Idle;
    m_Alive = EN_CharaAlive::Alive;
}

void C_CharaObj::Update() {}

void C_CharaObj::PlayerDead() {}

void C_CharaObj::RetornCheckpoint() {}
