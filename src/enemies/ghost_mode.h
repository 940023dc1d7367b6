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
        v("m_GetGhostParticle", m_GetGhostParticle);
        v("m_GetGhostChargeParticle", m_GetGhostChargeParticle);
        v("m_GetGhostEye", m_GetGhostEye);
        v("m_GetCharaNormalLight", m_GetCharaNormalLight);
        v("m_GetCharaGhostLight", m_GetCharaGhostLight);
        v("m_CharaAnimator", m_CharaAnimator);
        v("m_GhostFlg", m_GhostFlg);
        v("m_ChangeTime", m_ChangeTime);
        v("m_ChangeTimeCount", m_ChangeTimeCount);
        v("m_GhostTimerCount", m_GhostTimerCount);
        v("m_GhostTimerMAX", m_GhostTimerMAX);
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
