#include "enemies/enemy_look.h"

#include <algorithm>
#include <cmath>

#include "characters/chara_status.h"
#include "enemies/enemy_report.h"

PURRO_REGISTER_COMPONENT(C_EnemyLook)
PURRO_REGISTER_COMPONENT(C_TurretAim)

void C_TurretAim::Update() {
    auto* ai = GetComponent<C_CharaAISystem>();
    if (!m_Barrel || !ai || !ai->m_TargetChara) return;
    const eng::Vector3 from = m_Barrel->transform()->position();
    const eng::Vector3 to = ai->m_TargetChara->transform()->position() + eng::Vector3{0, 0.4f, 0};
    // The picture points along -x: measure the turn from there, so level-left is 0.
    float a = std::atan2(to.y - from.y, -(to.x - from.x)) * eng::kRad2Deg;
    const bool right = to.x > from.x;
    a = std::clamp(a, m_MinAngle, m_MaxAngle);
    m_Barrel->transform()->SetLocalScale({right ? -1.f : 1.f, 1, 1});
    m_Barrel->transform()->SetLocalRotationZ(right ? a : -a);
}

void C_EnemyLook::Start() {
    kind_ = m_KindName.empty() ? gameObject()->name() : m_KindName;
    status_ = GetComponent<C_ObjectStatus>();
    ai_ = GetComponent<C_CharaAISystem>();
    lastHitPoint_ = status_ ? status_->m_HitPoint : 0;
    lastAttacks_ = ai_ ? ai_->attackCount() : 0;
    for (auto* r : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true))
        tints_.push_back({r, r->color()});
    purro::enemies::WatchRunStarts();
    purro::enemies::NoteSpawn(kind_);
    counted_ = true;
}

void C_EnemyLook::SetFlash(bool on) {
    if (on == flashOn_) return;
    flashOn_ = on;
    for (auto& t : tints_) {
        if (!t.renderer) continue;
        if (on) {
            t.color = t.renderer->color();
            eng::Color c = t.color;
            c.r = c.r * 0.3f + m_FlashColor.r * 0.7f;
            c.g = c.g * 0.3f + m_FlashColor.g * 0.7f;
            c.b = c.b * 0.3f + m_FlashColor.b * 0.7f;
            t.renderer->SetColor(c);
        } else {
            t.renderer->SetColor(t.color);
        }
    }
    if (m_FlashObj) m_FlashObj->SetActive(on);
}

void C_EnemyLook::Update() {
    if (ai_) {
        if (m_Animator) {
            if (!m_ActionParameterName.empty() && m_Animator->HasParameter(m_ActionParameterName))
                m_Animator->SetInteger(m_ActionParameterName, static_cast<int>(ai_->m_NowAIAction.m_Action));
            if (!m_ActionIDParameterName.empty() && m_Animator->HasParameter(m_ActionIDParameterName))
                m_Animator->SetInteger(m_ActionIDParameterName, ai_->m_NowID);
        }
        if (m_TellObj) {
            const bool tell = ai_->m_NowAIAction.m_Action == C_CharaAISystem::en_CharaAction::Attacking;
            if (m_TellObj->activeSelf() != tell) m_TellObj->SetActive(tell);
        }
        for (int n = ai_->attackCount(); lastAttacks_ < n; ++lastAttacks_) purro::enemies::NoteAttack(kind_);
    }
    if (status_) {
        if (lastHitPoint_ - status_->m_HitPoint >= m_FlashMinDamage) flashTimer_ = m_FlashTime;
        lastHitPoint_ = status_->m_HitPoint;
    }
    SetFlash(flashTimer_ > 0);
    flashTimer_ -= eng::Time::deltaTime();
}

void C_EnemyLook::OnDestroy() {
    if (!counted_) return;
    counted_ = false;
    purro::enemies::NoteGone(kind_, status_ && status_->m_HitPoint <= 0);
}
