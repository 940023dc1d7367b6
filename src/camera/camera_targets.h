#pragma once
// The game's camera targets: enemies that come near the player widen the view until they are
// far again; two invisible targets beside the player set how much of the floor is shown, in
// steps the zoom button cycles; and a simple follower that leads the view by the character's
// movement.
#include <string>
#include <vector>

#include "base/player_names.h"
#include "characters/chara_obj.h"
#include "platform/engine.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"

class C_HitObjectCameraTagetSet : public eng::Component {
    PURRO_COMPONENT(C_HitObjectCameraTagetSet)
public:
    std::vector<eng::Ref<eng::Transform>> m_CameraTargetObjTransList;
    float m_CameraTargetRemoveRange = 5;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_CameraTargetObjTransList);
        PURRO_FIELD(m_CameraTargetRemoveRange);
    }

    static constexpr float kCheckInterval = 0.2f;

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    // Drops targets that are gone, then removes the first one beyond the range (one per check).
    void DistanceCheck();

private:
    eng::Routine CheckLoop();
};

class C_UICameraZoomButton : public eng::Component {
    PURRO_COMPONENT(C_UICameraZoomButton)
public:
    struct C_UICameraButtonZoomRange {
        float m_ZoomRange = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ZoomRange);
        }
    };
    using C_UICameraButtonZoomRangeList = std::vector<C_UICameraButtonZoomRange>;

    static constexpr const char* kPlayerName = purro::kPlayerCharaName;

    float m_PushCoolDown = 0.7f;
    float m_PushCoolDownCounter = 0;
    eng::PrefabRef m_CameraZoomTargetObj;
    eng::Ref<eng::GameObject> m_ZoomRObj;
    eng::Ref<eng::GameObject> m_ZoomLObj;
    int m_CameraNowZoomRange = 0;
    eng::Ref<eng::GameObject> m_CameraTarget;
    C_UICameraButtonZoomRangeList m_UICameraButtonZoomRange;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PushCoolDown);
        PURRO_FIELD(m_PushCoolDownCounter);
        PURRO_FIELD(m_CameraZoomTargetObj);
        PURRO_FIELD(m_ZoomRObj);
        PURRO_FIELD(m_ZoomLObj);
        PURRO_FIELD(m_CameraNowZoomRange);
        PURRO_FIELD(m_CameraTarget);
        PURRO_FIELD(m_UICameraButtonZoomRange);
    }
    template <class V>
    static void Methods(V& v) {
        v("PushCameraZoomButton", &C_UICameraZoomButton::PushCameraZoomButton);
    }

    void Start() override;
    void Update() override;
    void PushCameraZoomButton();
    // Horizontal distance of each zoom target from the player at the current step.
    float NowZoomRange() const;
};

class C_CameraObj : public eng::Component {
    PURRO_COMPONENT(C_CameraObj)
public:
    eng::Ref<eng::Camera> m_SetCamera;
    eng::Ref<eng::GameObject> m_SetLookTarget;
    eng::Ref<C_CharaObj> m_SetLookCharaObj;
    eng::Vector3 m_LookPos;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SetCamera);
        PURRO_FIELD(m_SetLookTarget);
        PURRO_FIELD(m_SetLookCharaObj);
        PURRO_FIELD(m_LookPos);
    }
    void Update() override;
};
