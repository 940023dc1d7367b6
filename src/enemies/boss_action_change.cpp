/*
 * Each Update turns hit points into a percentage, shows it on the gauge, runs the variant timer of
 * the current phase, and then looks for phases whose threshold has been reached. A phase found in
 * one frame therefore first acts in the next. nowIndex_ carries the phase between frames and stays
 * at -1, with no variants drawn, until a threshold is met.
 */
#include "enemies/boss_action_change.h"

#include "enemies/enemy_report.h"

PURRO_REGISTER_COMPONENT(C_BossActionChange)

void C_BossActionChange::Start() {
    purro::enemies::WatchRunStarts();
    nowIndex_ = -1;
    m_BossNowAction = nullptr;
    if (!m_ObjectStatus) m_ObjectStatus = GetComponent<C_ObjectStatus>();
    if (m_CharaAnimator) {
        // An override that swaps nothing: bosses share their controller and could be
        // re-skinned through it without touching the state machine.
        const auto* base = m_CharaAnimator->runtimeAnimatorController();
        if (base && !base->path().empty()) {
            auto shared = eng::AnimatorController::Load(base->path());
            if (shared) {
                overrideController = std::make_shared<eng::AnimatorOverrideController>(shared);
                m_CharaAnimator->SetOverrideController(overrideController);
            }
        }
    }
}

// Subtracts the weights in turn from a draw between 0 and their sum. With weights 1 and 3, a draw
// of 2.5 leaves 1.5, then -1.5, which picks index 1. The final return covers a remainder left by
// rounding.
int C_BossActionChange::DrawVariant(const std::vector<C_ChangeBossAnime>& variants) {
    float sum = 0;
    for (const auto& v : variants) sum += v.m_Rate;
    float r = eng::Random::Range(0.f, sum);
    for (size_t i = 0; i < variants.size(); ++i) {
        r -= variants[i].m_Rate;
        if (r <= 0) return static_cast<int>(i);
    }
    return static_cast<int>(variants.size()) - 1;
}

void C_BossActionChange::ApplyVariant(const C_ChangeBossAnime& variant) {
    m_BossActionChangeTime = eng::Random::Range(variant.m_Time.x, variant.m_Time.y);
    if (m_CharaAnimator && variant.m_AnimeID != 0 && !m_ChangeParameterName.empty())
        m_CharaAnimator->SetInteger(m_ChangeParameterName, variant.m_AnimeID);
    if (auto* status = GetComponent<C_CharaStatus>()) {
        status->m_NowCharaWeapon = variant.m_ChangeWeaponSlot;
        status->CharaWeaponSet();
    }
}

void C_BossActionChange::Update() {
    if (!m_ObjectStatus) return;
    const float p = m_ObjectStatus->m_HitPointMAX != 0
                        ? m_ObjectStatus->m_HitPoint / m_ObjectStatus->m_HitPointMAX * 100.f
                        : 0.f;
    if (m_UIHPBar) m_UIHPBar->SetCurrentPercent(p);

    if (nowIndex_ >= 0) {
        const auto& variants = m_BossActionList[nowIndex_].m_ChangeBossAnimeList;
        // A phase change leaves the timer alone, so a new phase's first variant waits until the
        // previous variant's time has run out.
        if (m_BossActionChangeTime <= 0 && !variants.empty()) ApplyVariant(variants[DrawVariant(variants)]);
        m_BossActionChangeTime -= eng::Time::deltaTime();
    }

    for (size_t i = 0; i < m_BossActionList.size(); ++i) {
        auto& phase = m_BossActionList[i];
        // Thresholds passed in the same frame are all marked started and the last in the list
        // wins: at 15 percent, 50 followed by 20 goes straight to 20.
        if (phase.m_ActionChangeHpFlg && !phase.m_HpFlg && phase.m_ActionChangeHp >= p) {
            phase.m_HpFlg = true;
            nowIndex_ = static_cast<int>(i);
            m_BossNowAction = &phase;
        }
    }

    purro::enemies::NoteBoss(gameObject(), nowIndex_ + 1, m_ObjectStatus->m_HitPoint);
}
