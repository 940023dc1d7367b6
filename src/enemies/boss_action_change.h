#pragma once
// Boss phases: the boss gauge shows the boss's hit points; phases start at hit-point
// thresholds, and within a phase the boss switches at random intervals, by weight, between
// variants that each set an animator parameter and the active weapon slot.
#include <memory>
#include <string>
#include <vector>

#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

class C_BossActionChange : public eng::Component {
    PURRO_COMPONENT(C_BossActionChange)
public:
    // One variant of a phase.
    struct C_ChangeBossAnime {
        float m_Rate = 1;
        int m_AnimeID = 0;          // 0 leaves the animator alone
        eng::Vector2 m_Time{1, 1};  // seconds, drawn between x and y
        int m_ChangeWeaponSlot = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Rate);
            PURRO_FIELD(m_AnimeID);
            PURRO_FIELD(m_Time);
            PURRO_FIELD(m_ChangeWeaponSlot);
        }
    };

    // One phase.
    struct C_BossAction {
        std::vector<C_ChangeBossAnime> m_ChangeBossAnimeList;
        float m_ActionChangeHp = 0;  // percent of the maximum at or below which it starts
        bool m_ActionChangeHpFlg = false;
        bool m_HpFlg = false;  // started
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ChangeBossAnimeList);
            PURRO_FIELD(m_ActionChangeHp);
            PURRO_FIELD(m_ActionChangeHpFlg);
            PURRO_FIELD(m_HpFlg);
        }
    };

    std::string m_ChangeParameterName;
    eng::Ref<eng::Animator> m_CharaAnimator;
    eng::Ref<eng::ProgressBar> m_UIHPBar;
    std::vector<C_BossAction> m_BossActionList;
    eng::Ref<C_ObjectStatus> m_ObjectStatus;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ChangeParameterName);
        PURRO_FIELD(m_CharaAnimator);
        PURRO_FIELD(m_UIHPBar);
        PURRO_FIELD(m_BossActionList);
        PURRO_FIELD(m_ObjectStatus);
    }

    void Start() override;
    void Update() override;

    // The current phase, or null (points into m_BossActionList).
    const C_BossAction* m_BossNowAction = nullptr;
    // Index of the current phase in the list, -1 before the first one.
    int nowPhaseIndex() const { return nowIndex_; }
    // The index of a variant drawn by weight from the phase (the list must not be empty).
    static int DrawVariant(const std::vector<C_ChangeBossAnime>& variants);
    float changeTime() const { return m_BossActionChangeTime; }

private:
    void ApplyVariant(const C_ChangeBossAnime& variant);
    std::shared_ptr<eng::AnimatorOverrideController> overrideController;
    float m_BossActionChangeTime = 0;
    int nowIndex_ = -1;
};
