#pragma once
// Ghost mode: a character charges up while m_GhostFlg is set and then flies as a ghost (no
// gravity, vertical movement) with its ghost light, particles and eyes shown and its animator
// in the ghost idle state, until the charge drains and the ghost time runs out.
#include "characters/chara_status.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

class C_GhostMode : public eng::Component {
    PURRO_COMPONENT(C_GhostMode)
public:
    static constexpr const char* kGhostIdleParameter = "AnimePM_GhostModeIdle";

    eng::Ref<eng::GameObject> m_GetGhostParticle;
    eng::Ref<eng::GameObject> m_GetGhostChargeParticle;
    eng::Ref<eng::GameObject> m_GetGhostEye;
    eng::Ref<eng::GameObject> m_GetCharaNormalLight;
    eng::Ref<eng::GameObject> m_GetCharaGhostLight;
    eng::Ref<eng::Animator> m_CharaAnimator;
    bool m_GhostFlg = false;
    float m_ChangeTime = 10;
    float m_ChangeTimeCount = 0;
    float m_GhostTimerCount = 0;
    float m_GhostTimerMAX = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_GetGhostParticle);
        PURRO_FIELD(m_GetGhostChargeParticle);
        PURRO_FIELD(m_GetGhostEye);
        PURRO_FIELD(m_GetCharaNormalLight);
        PURRO_FIELD(m_GetCharaGhostLight);
        PURRO_FIELD(m_CharaAnimator);
        PURRO_FIELD(m_GhostFlg);
        PURRO_FIELD(m_ChangeTime);
        PURRO_FIELD(m_ChangeTimeCount);
        PURRO_FIELD(m_GhostTimerCount);
        PURRO_FIELD(m_GhostTimerMAX);
    }
    // Animation events and control bindings drive the charge request through this.
    template <class V>
    static void Methods(V& v) {
        v("SetGhostFlg", &C_GhostMode::SetGhostFlg);
    }

    void SetGhostFlg(bool on) { m_GhostFlg = on; }
    bool IsGhost() const { return m_GhostTimerCount > 0; }

    void Start() override;
    void Update() override;

private:
    eng::Ref<C_CharaStatus> m_CharaStatus;
    eng::Ref<eng::AudioSource> m_GhostSound;
    float SoundTimer = 0;
};
