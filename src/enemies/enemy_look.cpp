/*
 * Turns state that other components have already computed into visible signs and report counts.
 * C_TurretAim reads the movement vector and poses the barrel. C_EnemyLook takes its starting
 * values in Start, then each frame copies the AI's action to the animator and compares attack
 * count and hit points with the values it last saw, so the AI and the damage code need not call
 * it. OnDestroy closes the count that Start opened.
 */
#include "enemies/enemy_look.h"

#include <algorithm>
#include <cmath>

#include "characters/chara_status.h"
#include "combat/hp_bar.h"
#include "combat/object_move.h"
#include "enemies/enemy_report.h"
#include "platform/ui/world_canvas.h"

PURRO_REGISTER_COMPONENT(C_EnemyLook)
PURRO_REGISTER_COMPONENT(C_TurretAim)

void C_TurretAim::Update() {
    auto* move = GetComponent<C_ObjectMove>();
    if (!m_Barrel || !move) return;
    const eng::Vector2 d = move->m_MoveVec;
    // No direction (nothing aimed at yet, or the target on the turret itself): the barrel stays.
    if (d.x == 0 && d.y == 0) return;
    // The picture points along -x and is mirrored to aim right; the turn is the elevation above
    // level on the side it aims at.
    const bool right = d.x > 0;
    // The absolute x folds both sides together, so (1, 1) and (-1, 1) both give 45 degrees.
    // Straight up gives 90, which the default limits cut to 80.
    const float elevation =
        std::clamp(std::atan2(d.y, std::fabs(d.x)) * eng::kRad2Deg, m_MinAngle, m_MaxAngle);
    m_Barrel->transform()->SetLocalScale({right ? -1.f : 1.f, 1, 1});
    // Unmirrored, the picture points left and a negative turn raises it; mirrored, a positive turn
    // does. Hence the opposite signs.
    m_Barrel->transform()->SetLocalRotationZ(right ? elevation : -elevation);
}

void C_EnemyLook::Start() {
    kind_ = m_KindName.empty() ? gameObject()->name() : m_KindName;
    status_ = GetComponent<C_ObjectStatus>();
    ai_ = GetComponent<C_CharaAISystem>();
    lastHitPoint_ = status_ ? status_->m_HitPoint : 0;
    lastAttacks_ = ai_ ? ai_->attackCount() : 0;
    for (auto* r : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true))
        tints_.push_back({r, r->color()});
    for (C_HPBar* bar : gameObject()->GetComponentsInChildren<C_HPBar>(true)) bars_.emplace_back(bar);
    // Without a bar there is nothing to wait for, so Update skips the search.
    barNoted_ = bars_.empty();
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
            // The colour is read again at each flash, so a tint changed since Start is what
            // returns afterwards. Doing this twice in a row would store the flash colour itself,
            // which the early return prevents.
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
        // Catches up one by one: a count that went from 2 to 4 since the last frame is noted
        // twice.
        for (int n = ai_->attackCount(); lastAttacks_ < n; ++lastAttacks_) purro::enemies::NoteAttack(kind_);
    }
    if (status_) {
        if (lastHitPoint_ - status_->m_HitPoint >= m_FlashMinDamage) flashTimer_ = m_FlashTime;
        lastHitPoint_ = status_->m_HitPoint;
    }
    // Shown before the timer is reduced, so even a frame longer than the flash time shows the hit
    // once. With 0.09 seconds and frames of 0.05, the flash lasts two frames.
    SetFlash(flashTimer_ > 0);
    flashTimer_ -= eng::Time::deltaTime();
    if (!barNoted_) NoteBar();
}

void C_EnemyLook::NoteBar() {
    for (auto& bar : bars_) {
        if (!bar) continue;
        auto* placed = bar->GetComponent<eng::WorldCanvas>();
        // Bars among the children may belong to another status, and one not yet placed is tried
        // again next frame.
        if (bar->m_ObjectStatus.get() == status_.get() && placed && placed->placed()) {
            purro::enemies::NoteBarShown(kind_);
            barNoted_ = true;
            return;
        }
    }
}

void C_EnemyLook::OnDestroy() {
    // Set only at the end of Start, so an object destroyed before it started isn't reported gone
    // without having been reported spawned.
    if (!counted_) return;
    counted_ = false;
    purro::enemies::NoteGone(kind_, status_ && status_->m_HitPoint <= 0);
}
