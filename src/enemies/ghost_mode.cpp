/*
 * Turns a held flag into a timed ghost state. One counter charges and drains, passing its
 * threshold refills the ghost timer, and the timer's sign switches lights, particles, flight and
 * animation together.
 */
#include "enemies/ghost_mode.h"

PURRO_REGISTER_COMPONENT(C_GhostMode)

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void C_GhostMode::Start() {
    m_CharaStatus = GetComponent<C_CharaStatus>();
    m_GhostSound = GetComponent<eng::AudioSource>();
    SoundTimer = 0;
}

void C_GhostMode::Update() {
    const float dt = eng::Time::deltaTime();
    // The charge grows only once the ghost timer is below zero, so it stands still during ghost
    // time while the flag is set.
    if (!m_GhostFlg) m_ChangeTimeCount -= dt;
    else if (m_GhostTimerCount < 0) m_ChangeTimeCount += dt;

    if (m_ChangeTimeCount < 0) {
        m_ChangeTimeCount = 0;
        Show(m_GetGhostChargeParticle, false);
    } else if (m_ChangeTimeCount > 0 && m_ChangeTimeCount < m_ChangeTime) {
        Show(m_GetGhostChargeParticle, true);
    } else {
        Show(m_GetGhostChargeParticle, false);
    }

    // The refill repeats while the charge is above the threshold, so ghost time starts running out
    // only after the charge has drained back to it.
    if (m_ChangeTimeCount > m_ChangeTime) m_GhostTimerCount = m_GhostTimerMAX;

    const bool ghost = m_GhostTimerCount > 0;
    Show(m_GetCharaGhostLight, ghost);
    Show(m_GetGhostParticle, ghost);
    Show(m_GetGhostEye, ghost);
    Show(m_GetCharaNormalLight, !ghost);
    if (m_CharaStatus) m_CharaStatus->m_FlyFlg = ghost;
    if (m_CharaAnimator) m_CharaAnimator->SetBool(kGhostIdleParameter, ghost);

    m_GhostTimerCount -= dt;
}
