/*
 * Runs the checkpoints, breakable obstacles, chests and random placeholders of the floors. The
 * player data holds one last checkpoint, and checkpoints compare themselves with it every frame,
 * so reaching a new one puts out the effect of the one before. Obstacles and chests watch their
 * hit points and, once these are gone, count down the timer in their status component; their
 * contents leave through a Drop that works only once.
 */
#include "floors/floor_objects.h"

#include "base/player_names.h"
#include "combat/rotators.h"

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "combat/object_status.h"
#include "items/drop_item.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_CheckPoint)
PURRO_REGISTER_COMPONENT(C_MapGimmickStatus)
PURRO_REGISTER_COMPONENT(C_MapGimmickObject)
PURRO_REGISTER_COMPONENT(C_CreateRandomObject)
PURRO_REGISTER_COMPONENT(C_FloorEffectLife)

namespace {
// It removes its object itself: effect templates carrying it need no EffectEndDestroy.
const bool kEndsItself = EffectEndDestroy::AddOtherEnder<C_FloorEffectLife>();
}  // namespace

// ---------------------------------------------------------------- checkpoint

void C_CheckPoint::Start() {
    if (m_ActiveEffect) m_ActiveEffect->SetActive(false);
}

void C_CheckPoint::Update() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!m_ActiveEffect || !data) return;
    bool current = data->m_LastCheckpoint.get() == gameObject();
    if (m_ActiveEffect->activeSelf() != current) m_ActiveEffect->SetActive(current);
}

void C_CheckPoint::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag(purro::kPlayerTag)) return;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // Standing on or re-entering the current checkpoint does nothing, healing included; it heals
    // again only after another has been the last one.
    if (!data || data->m_LastCheckpoint.get() == gameObject()) return;
    data->m_LastCheckpoint = gameObject();
    if (!m_HitEffectObject.empty()) eng::Instantiate(m_HitEffectObject, transform()->position(), 0);
    eng::GameObject* player = other->gameObject();
    if (auto* st = player->GetComponent<C_ObjectStatus>()) st->m_HitPoint = st->m_HitPointMAX;
    if (!m_RecoveryEffectObj.empty()) {
        eng::Transform* pt = player->transform();
        if (eng::GameObject* fx = eng::Instantiate(m_RecoveryEffectObj, pt->position(), 0)) {
            // Parent first: the local position is then measured from the player, and zero puts the
            // effect right on it.
            fx->transform()->SetParent(pt);
            fx->transform()->SetLocalPosition({0, 0, 0});
        }
    }
    if (auto* audio = AudioUtil::Instance()) audio->Play(kReachSound, AudioUtil::AudioType::SE);
}

// ---------------------------------------------------------------- obstacles and chests

void C_MapGimmickObject::Drop() {
    // Contents come from the object's drop table, where it has one; they come out once, even
    // if the opening animation were played again.
    if (dropped_) return;
    dropped_ = true;
    if (auto* table = GetComponent<C_DropItem>()) table->ItemDrop();
}

void C_MapGimmickObject::Update() {
    if (!m_ObjectStatus || !m_MapGimmickStatus) return;
    if (m_ObjectStatus->m_HitPoint > 0) return;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // Counted by frames, not seconds: a timer of 0.5 at 60 frames a second yields a little over
    // 30.
    if (data) data->AddPurronomin(1);
    C_MapGimmickStatus& st = *m_MapGimmickStatus;
    if (st.m_MapGimmickType == C_MapGimmickStatus::en_MapGimmickType::Obstacle) {
        // Tested before the countdown at the end, so a timer of 0 lasts one more frame: first 0,
        // then below 0. The pending test keeps the score and effect from coming twice.
        if (st.m_DestroyTimer < 0 && !gameObject()->destroyPending()) {
            if (!st.m_DestroyEffectObj.empty()) {
                if (auto* audio = AudioUtil::Instance()) audio->Play(kBreakSound, AudioUtil::AudioType::SE);
                eng::Instantiate(st.m_DestroyEffectObj, transform()->position(), 0);
            }
            Drop();
            if (data) data->AddScore(m_ObjectStatus->m_Score);
            eng::Destroy(gameObject());
        }
    } else {
        // A chest gives no contents here: they wait for OpenAnimeEnd, so m_DestroyTimer has to
        // outlast the opening animation or the chest goes with its contents still inside.
        if (st.m_Anima) st.m_Anima->SetBool("OpenFlg", true);
        if (st.m_DestroyTimer < 0) eng::Destroy(gameObject());
    }
    st.m_DestroyTimer -= eng::Time::deltaTime();
}

void C_MapGimmickObject::OpenAnimeEnd() { Drop(); }

// ---------------------------------------------------------------- random placeholder

int C_CreateRandomObject::PickIndex(int n) { return n <= 1 ? 0 : eng::Random::Range(0, n - 1); }

void C_CreateRandomObject::Start() {
    // PickIndex answers 0 even for an empty list, which would read past its end.
    if (m_RandomObjList.empty()) return;
    int index = PickIndex(static_cast<int>(m_RandomObjList.size()));
    const eng::PrefabRef& pick = m_RandomObjList[static_cast<size_t>(index)];
    if (eng::GameObject* obj = eng::Instantiate(pick, transform()->position(), 0))
        obj->transform()->SetParent(transform());
}
