/*
 * Feeds the follow camera and moves a simple follower. The trigger component registers tagged
 * objects as they enter and keeps them in its own list, which a coroutine polls to take distant
 * ones out of the camera again. The zoom component keeps two objects registered at equal distances
 * left and right of the player; a button press only changes the step index, and the next Update
 * turns that index into positions. The follower does not use CameraFollow and sets its own
 * transform each frame.
 */
#include "camera/camera_targets.h"

#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_HitObjectCameraTagetSet)
PURRO_REGISTER_COMPONENT(C_UICameraZoomButton)
PURRO_REGISTER_COMPONENT(C_CameraObj)

// ---------------------------------------------------------------- targets near the player

void C_HitObjectCameraTagetSet::Awake() {
    m_CameraTargetObjTransList.clear();
    StartCoroutine(CheckLoop());
}

eng::Routine C_HitObjectCameraTagetSet::CheckLoop() {
    for (;;) {
        DistanceCheck();
        co_await eng::WaitSeconds{kCheckInterval};
    }
}

void C_HitObjectCameraTagetSet::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other) return;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // The option is read only on entry: switching it off stops new targets, while those already
    // listed stay until DistanceCheck removes them.
    if (!data || !data->m_OptionData.m_CameraAutoZoomFlg) return;
    eng::GameObject* go = other->gameObject();
    if (!go->CompareTag("Chara_Enemy") && !go->CompareTag("CameraTarget")) return;
    if (auto* follow = eng::CameraFollow::Instance())
        follow->AddCameraTarget(go->transform(), 1, 1, 0, {0, 0});
    m_CameraTargetObjTransList.push_back(go->transform());
}

void C_HitObjectCameraTagetSet::DistanceCheck() {
    auto& list = m_CameraTargetObjTransList;
    // Dead references must go first, because the loop below dereferences each entry without a
    // test.
    std::erase_if(list, [](const eng::Ref<eng::Transform>& t) { return !t; });
    const eng::Vector3 me = transform()->position();
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The comparison is strict, so with the default range of 5 a target at exactly 5 stays and
        // one at 5.1 goes.
        if (eng::Vector3::Distance((*it)->position(), me) > m_CameraTargetRemoveRange) {
            // The camera is told before the erase, since the entry holds the transform to remove.
            if (auto* follow = eng::CameraFollow::Instance()) follow->RemoveCameraTarget(it->get(), 0);
            list.erase(it);
            // The erase invalidates the iterator, so the loop must end here; three distant targets
            // take three checks, the last about 0.4 s after the first.
            return;
        }
    }
}

// ---------------------------------------------------------------- zoom steps

void C_UICameraZoomButton::Start() {
    const eng::Vector3 here = transform()->position();
    m_ZoomRObj = m_CameraZoomTargetObj ? eng::Instantiate(m_CameraZoomTargetObj, here, 0) : nullptr;
    m_ZoomLObj = m_CameraZoomTargetObj ? eng::Instantiate(m_CameraZoomTargetObj, here, 0) : nullptr;
    if (!m_ZoomRObj || !m_ZoomLObj)
        eng::Log::Error("C_UICameraZoomButton: no zoom target template \"" + m_CameraZoomTargetObj.path +
                        "\"");
    if (auto* follow = eng::CameraFollow::Instance()) {
        if (m_ZoomRObj) follow->AddCameraTarget(m_ZoomRObj->transform(), 1, 1, 0, {0, 0});
        if (m_ZoomLObj) follow->AddCameraTarget(m_ZoomLObj->transform(), 1, 1, 0, {0, 0});
    }
    if (C_PlayerDataManager* data = C_PlayerDataManager::Instance())
        m_CameraNowZoomRange = data->m_OptionData.m_CameraStartRange;
}

float C_UICameraZoomButton::NowZoomRange() const {
    if (m_UICameraButtonZoomRange.empty()) return 0;
    // A start range from the options beyond the authored steps takes the widest one.
    int i = m_CameraNowZoomRange;
    // Only the local copy is clamped. With three steps, a stored index of 7 reads step 2 here, and
    // the next press takes it from 8 to 0.
    if (i < 0) i = 0;
    if (i >= static_cast<int>(m_UICameraButtonZoomRange.size()))
        i = static_cast<int>(m_UICameraButtonZoomRange.size()) - 1;
    return m_UICameraButtonZoomRange[i].m_ZoomRange;
}

void C_UICameraZoomButton::Update() {
    m_PushCoolDownCounter -= eng::Time::deltaTime();
    // The player may be registered after this component starts, so the search by name repeats each
    // frame until it succeeds.
    if (!m_CameraTarget) {
        if (C_CharaManager* charas = C_CharaManager::Instance()) {
            if (eng::GameObject* player = charas->GetCharaObjSearch(kPlayerName)) {
                m_CameraTarget = player;
                if (m_ZoomRObj) m_ZoomRObj->transform()->SetParent(player->transform());
                if (m_ZoomLObj) m_ZoomLObj->transform()->SetParent(player->transform());
            }
        }
    }
    const float r = NowZoomRange();
    if (m_ZoomRObj) m_ZoomRObj->transform()->SetLocalPosition({r, 0, 0});
    if (m_ZoomLObj) m_ZoomLObj->transform()->SetLocalPosition({-r, 0, 0});
}

void C_UICameraZoomButton::PushCameraZoomButton() {
    // The counter keeps falling below 0 between presses, which is harmless because only a positive
    // value blocks one.
    if (m_PushCoolDownCounter > 0) return;
    m_PushCoolDownCounter = m_PushCoolDown;
    m_CameraNowZoomRange += 1;
    // Wraps after the last step; with no steps at all, the index also returns to 0.
    if (m_CameraNowZoomRange >= static_cast<int>(m_UICameraButtonZoomRange.size())) m_CameraNowZoomRange = 0;
}

// ---------------------------------------------------------------- follower

void C_CameraObj::Update() {
    if (!m_SetLookTarget) return;
    eng::Vector3 p = m_SetLookTarget->transform()->position() + m_LookPos;
    // C_CharaObj::Update zeroes m_MoveVec after applying it, so the lead only shows when this runs
    // while a movement is still pending.
    if (m_SetLookCharaObj) {
        p.x += m_SetLookCharaObj->m_MoveVec.x;
        p.y += m_SetLookCharaObj->m_MoveVec.y;
    }
    transform()->SetPosition(p);
}
