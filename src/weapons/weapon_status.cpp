/*
 * Advances the per-emitter state of a weapon (charge, wave, rotation, shot timer) and copies whole
 * weapon records. Charge and timer run on seconds, while wave and rotation move a fixed step per
 * call, so their pace follows how often they are called.
 */
#include "weapons/weapon_status.h"

#include <cmath>

namespace TovrelEditer {

bool C_WeaponStatus::C_BulletObj::Charge(eng::Transform* s_Trans) {
    return Charge(s_Trans, eng::Time::deltaTime());
}

bool C_WeaponStatus::C_BulletObj::Charge(eng::Transform* s_Trans, float dt) {
    if (m_ChargeEffect && s_Trans && eng::World::CurrentOrNull())
        eng::Instantiate(m_ChargeEffect, s_Trans->position(), 0);
    // The charge builds up even when no effect can be spawned, and is not reset here. With
    // m_ShotChargeTime 0.5 and dt 0.2 the third call returns true.
    m_NowCharge += dt;
    return m_ShotChargeTime <= m_NowCharge;
}

void C_WeaponStatus::C_BulletObj::UpdateWaveDiflection() {
    // The sine is taken before the phase advances, so a phase of 0 first gives a deflection of 0.
    float a = std::sin(m_WaveDifSinAngle);
    m_WaveDifSinAngle += m_WaveSpeed;
    m_WaveDiflection = a * m_Deflection;
    // Wraps at 360 (not 2 pi), keeping the sign of the phase.
    m_WaveDifSinAngle = std::fmod(m_WaveDifSinAngle, 360.f);
}

void C_WeaponStatus::C_BulletObj::ShotRotate() {
    float x = m_NowRot + m_RotSpeed;
    // Passing an end jumps to the other one and drops the excess: 355 + 10 gives 0, and 5 - 10
    // gives 360.
    if (x > 360) x = 0;
    if (x < 0) x = 360;
    m_NowRot = x;
}

void C_WeaponStatus::C_BulletObj::TimerCountDown() { TimerCountDown(eng::Time::deltaTime()); }

void C_WeaponStatus::SetAll(const C_WeaponStatus& s) {
    m_WeaponNameJp = s.m_WeaponNameJp;
    m_WeaponNameEng = s.m_WeaponNameEng;
    m_TargetPos = s.m_TargetPos;
    m_Deflection = s.m_Deflection;
    m_Range = s.m_Range;
    m_ShotPowoer = s.m_ShotPowoer;
    m_ShotRotateSpeed = s.m_ShotRotateSpeed;
    m_ShotParFrame = s.m_ShotParFrame;
    m_NoMagazineFlg = s.m_NoMagazineFlg;
    // Progress is copied along with the settings: rounds left, reload and combo state carry over.
    m_MagazineCount = s.m_MagazineCount;
    m_MagazineCountMax = s.m_MagazineCountMax;
    m_ReloadCount = s.m_ReloadCount;
    m_ReloadCountMax = s.m_ReloadCountMax;
    m_KnockBack = s.m_KnockBack;
    m_ShotPoint = s.m_ShotPoint;
    m_NowCombo = s.m_NowCombo;
    m_NowComboInputTimer = s.m_NowComboInputTimer;
    m_TargetCursorObj = s.m_TargetCursorObj;
    m_AttackAnimeName = s.m_AttackAnimeName;
    m_AttackAnimeSpeed = s.m_AttackAnimeSpeed;
    // Copy the source lists first: the source may be this record.
    ComboActionList combos;
    for (auto& c : s.m_ComboActionList) combos.push_back(SharedRecord<C_ComboAction>::Share(c));
    BulletObjList bullets;
    // Sharing an emitter also shares its running timer, rotation and charge, so advancing it
    // through one weapon shows in the other.
    for (auto& b : s.m_BulletObjList) bullets.push_back(SharedRecord<C_BulletObj>::Share(b));
    m_ComboActionList = std::move(combos);
    m_BulletObjList = std::move(bullets);
    m_AttackTiming = s.m_AttackTiming;
    m_WeaponType = s.m_WeaponType;
    m_WeaponCategory = s.m_WeaponCategory;
    m_WeaponFlashFlg = s.m_WeaponFlashFlg;
    m_Rarity = s.m_Rarity;
}

}  // namespace TovrelEditer

PURRO_REGISTER_COMPONENT_AS(TovrelEditer::C_WeaponStatus, "TovrelEditer::C_WeaponStatus")

PURRO_REGISTER_COMPONENT(C_WeaponPartsData)
