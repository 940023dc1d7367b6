#include "characters/chara_obj.h"

#include <algorithm>

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/weapon_status.h"
#include "items/drop_item.h"
#include "platform/graphics/camera_follow.h"
#include "story/destroy_unlock_story.h"

PURRO_REGISTER_COMPONENT(C_CharaObj)

namespace {

constexpr const char* kPlayerTag = purro::kPlayerTag;
constexpr const char* kPlayerName = purro::kPlayerCharaName;

// The button state and a weapon's attack timing number their members differently.
bool TimingMatches(weapon_kinds::AttackTiming timing, C_ObjectStatus::PushFlg push) {
    using T = weapon_kinds::AttackTiming;
    using P = C_ObjectStatus::PushFlg;
    // NonPush matches no timing, so a weapon gets a false shot flag in frames without a press.
    switch (timing) {
        case T::PushStart: return push == P::PushStart;
        case T::PushLong: return push == P::PushLong;
        case T::PushEnd: return push == P::PushEnd;
    }
    return false;
}

}  // namespace

C_CharaObj::RunStats& C_CharaObj::Stats() {
    static RunStats stats;
    return stats;
}

void C_CharaObj::Start() {
    m_JumpCounter = 0;
    m_CharaStatus = GetComponent<C_CharaStatus>();
    m_CharaRigidbody = GetComponent<eng::Rigidbody2D>();
    m_ObjectStatus = GetComponent<C_ObjectStatus>();
    m_CharaLookVec = EN_CharaMoveVec::Idle;
    m_CharaMoveVec = EN_CharaMoveVec::Idle;
    m_Alive = EN_CharaAlive::Alive;
    if (!m_CharaStatus || !m_CharaRigidbody || !m_ObjectStatus) {
        eng::Log::Error("C_CharaObj on '" + gameObject()->name() +
                        "' needs a C_CharaStatus, a Rigidbody2D and a C_ObjectStatus on the same object");
        SetEnabled(false);
        return;
    }

    for (auto& part : m_CharaStatus->m_ArmorPartList) {
        if (!part.m_ArmorHitPointObj) continue;
        if (auto* st = part.m_ArmorHitPointObj->GetComponent<C_ObjectStatus>()) {
            st->m_HitPointMAX = part.m_HitPointMax;
            st->m_HitPoint = part.m_HitPointMax;
        }
    }

    if (CompareTag(kPlayerTag)) {
        if (m_HitViewObj) {
            C_PlayerDataManager* data = C_PlayerDataManager::Instance();
            m_HitViewObj->SetActive(data && data->m_OptionData.m_HitViewFlg);
        }
        // A new player character means a new run.
        Stats() = RunStats{};
        Stats().started = true;
        Stats().maxY = transform()->position().y;
        m_LastHitPoint = m_ObjectStatus->m_HitPoint;
        m_Unhurt = eng::Settings::String("debug.player_unhurt") == "true";
    }
}

namespace {
// A gain never lifts a value past the maximum (nor pulls down one already above it); a loss
// applies in full.
float Regenerated(float value, float gain, float max) {
    const float next = value + gain;
    return gain > 0 && next > max ? std::max(value, max) : next;
}
}  // namespace

void C_CharaObj::Update() {
    C_ObjectStatus& S = *m_ObjectStatus;
    C_CharaStatus& C = *m_CharaStatus;
    const float dt = eng::Time::deltaTime();
    const bool player = CompareTag(kPlayerTag);
    // Hits land in the physics step, before this step; the status's cap (which may follow
    // regeneration above the maximum) is no damage.
    if (player) {
        float base =
            S.m_HitPoint < S.m_HitPointMAX ? m_LastHitPoint : std::min(m_LastHitPoint, S.m_HitPointMAX);
        if (S.m_HitPoint < base) Stats().damageTaken += base - S.m_HitPoint;
    }

    // A debug switch for long runs: the player loses nothing, and a void sends it back.
    if (player && m_Unhurt) {
        if (S.m_HitPoint <= 0) RetornCheckpoint();
        S.m_HitPoint = S.m_HitPointMAX;
    }

    // 1-3: regeneration, which stops at the maximum in this very frame (a gauge or the report
    // reading the status later in the frame never sees more than the maximum).
    if (S.m_SPRecoveryDelayTime <= 0)
        S.m_SpiritualPoint =
            Regenerated(S.m_SpiritualPoint, S.m_SpiritualRecoveryPoint * dt, S.m_SpiritualPointMAX);
    if (S.m_HitPoint > 0)
        S.m_HitPoint = Regenerated(S.m_HitPoint, S.m_HitPointRecoveryPoint * dt, S.m_HitPointMAX);
    S.m_SPRecoveryDelayTime -= dt;

    // 4: death, once.
    if (m_Alive != EN_CharaAlive::Dead && S.m_HitPoint <= 0) DeathSequence();

    // 5: player upkeep.
    if (player) {
        if (m_Alive == EN_CharaAlive::Dead) {
            PlayerDead();
        } else if (C_PlayerDataManager* data = C_PlayerDataManager::Instance();
                   data && data->m_PlayerAllRecoveryFlg) {
            S.m_HitPoint = S.m_HitPointMAX;
            data->m_PlayerAllRecoveryFlg = false;
        }
    }

    // 6: armour whose own hit points ran out.
    BreakArmour();

    // 7-8: fire requests from the button state, to every mounted weapon: a blade mounted
    // before a form brought its own swings too. Blades wait while a melee attack holds them.
    const bool bladesFree = !C.m_NowShortRangeAttackFlg && C.m_NowShortWeaponflg;
    for (auto& point : C.m_WeaponPointList) {
        if (!point.m_WeaponObj) continue;
        if (point.m_WeaponType == weapon_kinds::en_WeaponType::ShortRangeWeapon && !bladesFree) continue;
        RequestFire(point.m_WeaponObj.get(), S.m_PushFlg);
    }

    // 9: one movement effect about once a second while moving sideways.
    if (m_MoveVec.x != 0 && C.m_MoveEffectObj.get() && m_CharaMoveEffectCounter < 0) {
        eng::Vector3 at = C.m_MoveEffectPoint ? C.m_MoveEffectPoint->position() : transform()->position();
        if (eng::GameObject* fx = eng::Instantiate(C.m_MoveEffectObj, at, 0))
            fx->transform()->SetParent(transform(), true);
        m_CharaMoveEffectCounter = 1;
    }
    m_CharaMoveEffectCounter -= dt;

    // 10: facing; the picture faces left at scale 1.
    if (!C.m_CharaNonFlipFlg && m_FlipChara) {
        eng::Transform* flip = m_FlipChara->transform();
        eng::Vector3 sc = flip->localScale();
        if (m_CharaLookVec == EN_CharaMoveVec::Right) flip->SetLocalScale({-1, sc.y, sc.z});
        else if (m_CharaLookVec == EN_CharaMoveVec::Left) flip->SetLocalScale({1, sc.y, sc.z});
    }

    // 11: jump.
    if (!C.m_FlyFlg && C.m_JumpFlg && m_JumpCounter < 0) {
        m_MoveVec.y += C.m_JumpPower;
        m_JumpCounter = C.m_JumpCoolDown;
        if (player) Stats().jumps += 1;
    }
    m_JumpCounter -= 1;

    // 12: gravity and speed limits.
    eng::Rigidbody2D& body = *m_CharaRigidbody;
    if (S.m_SetPosMoveFlg) {
        body.SetGravityScale(C.m_ActionTimeGravityScale);
    } else {
        body.SetGravityScale(C.m_ActionGravityTimer > 0 ? C.m_ActionTimeGravityScale : C.m_GravityScale);
        m_MoveVec.x = std::clamp(m_MoveVec.x, -C.m_MoveSpeedXMax, C.m_MoveSpeedXMax);
        m_MoveVec.y = std::clamp(m_MoveVec.y, -C.m_MoveSpeedYMax, C.m_MoveSpeedYMax);
        if (C.m_FlyFlg) body.SetGravityScale(0);
    }

    // 13-14: the impulse, then the requests of this frame are spent.
    body.AddForce(m_MoveVec * (50 * dt), eng::ForceMode2D::Impulse);
    m_MoveVec = {0, 0};
    S.m_PushFlg = C_ObjectStatus::PushFlg::NonPush;

    if (player) TrackPlayer();
}

void C_CharaObj::DeathSequence() {
    C_ObjectStatus& S = *m_ObjectStatus;
    C_CharaStatus& C = *m_CharaStatus;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();

    if (auto* marker = GetComponent<C_DestroyUnlockStory>();
        marker && data && !marker->m_UnlockStoryName.empty())
        data->UnlockStory(marker->m_UnlockStoryName);
    if (C.m_DestroyEffectObj.get()) {
        if (auto* audio = AudioUtil::Instance())
            audio->Play(kDestroySound, AudioUtil::AudioType::SE, nullptr, false, false);
        eng::Instantiate(C.m_DestroyEffectObj, transform()->position(), 0);
    }
    if (auto* drop = GetComponent<C_DropItem>()) drop->ItemDrop();
    if (data) {
        data->m_Purronomin += 1;
        data->m_Score += S.m_Score;
        if (data->m_Score > data->m_HighScore) {
            data->m_HighScore = data->m_Score;
            data->HighScoreUnLockMessage();
        }
    }
    m_Alive = EN_CharaAlive::Dead;
    if (CompareTag(kPlayerTag) && Stats().deathFrame < 0) Stats().deathFrame = eng::Time::frameCount();
    if (!CompareTag(kPlayerTag)) {
        Stats().enemiesDefeated += 1;
        eng::Destroy(gameObject());
    }
}

void C_CharaObj::BreakArmour() {
    C_CharaStatus& C = *m_CharaStatus;
    for (auto& part : C.m_ArmorPartList) {
        // The flag lets each part break once, so its effect and the weapon removal are not
        // repeated every frame.
        if (part.m_ArmorBreakFlg || !part.m_ArmorHitPointObj) continue;
        auto* st = part.m_ArmorHitPointObj->GetComponent<C_ObjectStatus>();
        // Armour breaks only below 0; a character dies at 0.
        if (!st || !(st->m_HitPoint < 0)) continue;
        part.m_ArmorBreakFlg = true;
        if (part.m_ArmorPartBreakEffect.get())
            eng::Instantiate(part.m_ArmorPartBreakEffect, part.m_ArmorHitPointObj->transform()->position(),
                             0);
        part.m_ArmorHitPointObj->SetActive(false);
        if (part.m_BodyHitPointObj) part.m_BodyHitPointObj->SetActive(true);
        // Removes every weapon point with a listed name, so points that share a name are lost
        // together.
        for (const auto& name : part.m_BreakWeaponPointNameList) {
            auto& list = C.m_WeaponPointList;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [&](const C_CharaStatus::C_WeaponPoint& p) { return p.m_Name == name; }),
                list.end());
        }
    }
}

void C_CharaObj::RequestFire(eng::GameObject* weapon, C_ObjectStatus::PushFlg push) const {
    auto* status = weapon ? weapon->GetComponent<TovrelEditer::C_WeaponStatus>() : nullptr;
    auto* carried = weapon ? weapon->GetComponent<CarriedWeapon>() : nullptr;
    if (status && carried) carried->m_ShotFlg = TimingMatches(status->m_AttackTiming, push);
}

void C_CharaObj::PlayerDead() {
    if (C_PlayerDataManager* data = C_PlayerDataManager::Instance();
        data && !data->m_ScoreSetFlg && !data->m_GameOverFlg)
        data->m_ScoreSetFlg = true;
    if (auto* follow = eng::CameraFollow::Instance()) follow->Reset(true, true, true);
    // Update still runs to its end after this, which works because the object is deactivated and
    // not destroyed.
    gameObject()->SetActive(false);
}

// Only moves the character and resets the camera; hit points, m_Alive and the active state stay as
// they are. Without a CameraFollow the move still happens.
void C_CharaObj::RetornCheckpoint() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data || !data->m_LastCheckpoint) return;
    transform()->SetPosition(data->m_LastCheckpoint->transform()->position());
    auto* follow = eng::CameraFollow::Instance();
    if (!follow) return;
    if (auto* charas = C_CharaManager::Instance())
        if (eng::GameObject* p = charas->GetCharaObjSearch(kPlayerName))
            follow->AddCameraTarget(p->transform(), 1, 1, 0, {0, 0});
    follow->Reset(true, true, true);
}

void C_CharaObj::TrackPlayer() {
    RunStats& stats = Stats();
    stats.maxY = std::max(stats.maxY, transform()->position().y);
    // Taken at the end of Update, after regeneration and full recovery, so the next comparison
    // sees only changes made between two updates.
    m_LastHitPoint = m_ObjectStatus->m_HitPoint;
}
