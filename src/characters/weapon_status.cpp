/*
 * Advances a shot emitter from step to step: charge builds up, the wave phase and the spin move
 * on, and the timer counts down. Charge and timer go by frame time, wave and spin by a fixed
 * amount per call.
 */
#include "characters/weapon_status.h"

#include <cmath>

namespace TovrelEditer {

bool WeaponValues::C_BulletObj::Charge(eng::Transform* s_Trans) {
    return Charge(s_Trans, eng::Time::deltaTime());
}

bool WeaponValues::C_BulletObj::Charge(eng::Transform* s_Trans, float dt) {
    if (m_ChargeEffect && s_Trans && eng::World::CurrentOrNull())
        eng::Instantiate(m_ChargeEffect, s_Trans->position(), 0);
    m_NowCharge += dt;
    return m_ShotChargeTime <= m_NowCharge;
}

void WeaponValues::C_BulletObj::UpdateWaveDiflection() {
    float a = std::sin(m_WaveDifSinAngle);
    m_WaveDifSinAngle += m_WaveSpeed;
    m_WaveDiflection = a * m_Deflection;
    // Wraps at 360 (not 2 pi), keeping the sign of the phase.
    m_WaveDifSinAngle = std::fmod(m_WaveDifSinAngle, 360.f);
}

void WeaponValues::C_BulletObj::ShotRotate() {
    float x = m_NowRot + m_RotSpeed;
    // The overshoot is dropped, not carried over: 350 plus 20 gives 0, not 10.
    if (x > 360) x = 0;
    if (x < 0) x = 360;
    m_NowRot = x;
}

void WeaponValues::C_BulletObj::TimerCountDown() { TimerCountDown(eng::Time::deltaTime()); }

}  // namespace TovrelEditer

PURRO_REGISTER_COMPONENT_AS(TovrelEditer::C_WeaponStatus, "TovrelEditer::C_WeaponStatus")

PURRO_REGISTER_COMPONENT(C_WeaponPartsData)
