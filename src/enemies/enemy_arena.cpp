/*
 * Nothing runs until the player exists, so the start delay counts from the player's first
 * appearance. After that one countdown, timer_, drives everything: when it runs out, the current
 * enemy is defeated, round_ advances, and the next one is spawned and sets the length of its
 * round. The crowd mode uses the same countdown once, spawns the whole list and never reaches the
 * round logic. Captures only watches the current enemy and queues delayed screenshots by name.
 */
#include "enemies/enemy_arena.h"

#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "enemies/boss_action_change.h"
#include "enemies/chara_ai_system.h"
#include "enemies/ghost_mode.h"
#include "platform/app/screen_capture.h"

PURRO_REGISTER_COMPONENT(C_EnemyArena)

eng::GameObject* C_EnemyArena::Player() const {
    C_CharaManager* charas = C_CharaManager::Instance();
    return charas ? charas->GetCharaObjSearch(kPlayerName) : nullptr;
}

eng::GameObject* C_EnemyArena::Spawn(const eng::PrefabRef& prefab, eng::Vector3 at) {
    if (!prefab) {
        eng::Log::Error("C_EnemyArena: no enemy template \"" + prefab.path + "\"");
        return nullptr;
    }
    eng::GameObject* go = eng::Instantiate(prefab, at, 0);
    if (C_CharaManager* charas = C_CharaManager::Instance())
        if (charas->m_CharaParent) go->transform()->SetParent(charas->m_CharaParent->transform());
    return go;
}

void C_EnemyArena::Captures(float dt) {
    // Queued pictures are aged before new ones are added, so even a delay of 0 is taken on the
    // next call. They are still taken after their enemy is gone.
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->delay -= dt;
        if (it->delay <= 0) {
            eng::ScreenCapture::CaptureScreenshot(it->name);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    eng::GameObject* e = current_.get();
    if (!e) return;
    const std::string base = "arena_" + e->name();
    if (auto* ai = e->GetComponent<C_CharaAISystem>(); ai && !shotAttack_ && ai->attackCount() > 0) {
        shotAttack_ = true;
        pending_.push_back({base + ".png", m_CaptureDelay});
    }
    // The phase number is the index plus 1, so 0 means no phase yet. If a boss skips a phase
    // within one frame, only the later one gets a picture.
    if (auto* boss = e->GetComponent<C_BossActionChange>(); boss && boss->nowPhaseIndex() + 1 > shotPhase_) {
        shotPhase_ = boss->nowPhaseIndex() + 1;
        pending_.push_back({base + "_phase" + std::to_string(shotPhase_) + ".png", 1.2f});
    }
    if (auto* ghost = e->GetComponent<C_GhostMode>(); ghost && !shotGhost_) {
        // Leaving ghost form resets the time, so the picture needs more than 1.6 seconds without a
        // break.
        ghostTime_ = ghost->IsGhost() ? ghostTime_ + dt : 0;
        if (ghostTime_ > 1.6f) {
            shotGhost_ = true;
            pending_.push_back({base + "_ghost.png", 0});
        }
    }
}

void C_EnemyArena::Update() {
    eng::GameObject* player = Player();
    if (!player) return;
    if (!attached_) {
        attached_ = true;
        for (auto& a : m_PlayerAttachList)
            if (a) {
                a->transform()->SetParent(player->transform(), false);
                a->transform()->SetLocalPosition({0, 0.4f, 0});
            }
    }
    if (m_KeepPlayerAlive)
        if (auto* st = player->GetComponent<C_ObjectStatus>()) st->m_HitPoint = st->m_HitPointMAX;

    const float dt = eng::Time::deltaTime();
    if (m_CaptureShots) Captures(dt);
    timer_ -= dt;
    // Set after the subtraction, so the first frame does not shorten the delay.
    if (!started_) {
        started_ = true;
        timer_ = m_StartDelay;
    }

    if (m_AllAtOnce) {
        if (round_ < 0 && timer_ <= 0) {
            round_ = 0;
            const eng::Vector3 p = player->transform()->position();
            for (size_t i = 0; i < m_EnemyList.size(); ++i) {
                // Alternates sides while moving outwards: with a spacing of 2.2 the offsets are
                // 2.2, -2.2, 4.4, -4.4.
                const float side = i % 2 == 0 ? 1.f : -1.f;
                const float step = m_CrowdSpacing * static_cast<float>(i / 2 + 1);
                crowd_.push_back(Spawn(m_EnemyList[i], p + eng::Vector3{side * step, m_SpawnOffset.y, 0}));
            }
        }
        return;
    }

    auto* boss = current_ ? current_->GetComponent<C_ObjectStatus>() : nullptr;
    // At 9 percent per second a full boss is worn down in about 11 seconds, well within an 18
    // second round. Wear stops once 1 hit point or less is left.
    if (boss && boss->m_BossFlg && boss->m_HitPoint > 1)
        boss->m_HitPoint -= boss->m_HitPointMAX * m_BossWearPercent / 100.f * dt;

    if (timer_ > 0) return;
    // The round is over: the current kind is defeated through its own death.
    if (current_) {
        if (auto* st = current_->GetComponent<C_ObjectStatus>()) st->m_HitPoint = 0;
        // Gone at the end of this frame by its own death; this makes sure of it.
        eng::Destroy(current_.get(), 0.25f);
    }
    ++round_;
    if (round_ >= static_cast<int>(m_EnemyList.size())) {
        // Parks the countdown after the last kind, so that no further round begins.
        timer_ = 1e9f;
        return;
    }
    current_ = Spawn(m_EnemyList[round_], player->transform()->position() + m_SpawnOffset);
    shotAttack_ = shotGhost_ = false;
    shotPhase_ = 0;
    ghostTime_ = 0;
    auto* st = current_ ? current_->GetComponent<C_ObjectStatus>() : nullptr;
    // A failed spawn still uses up a normal round before the next kind is tried.
    timer_ = st && st->m_BossFlg ? m_BossRoundTime : m_RoundTime;
}
