#pragma once
// How an enemy shows what it does: the animator follows the AI's current action (so windups
// read before the attack lands), the body flashes when hit, and the enemy is counted for the
// run report under its kind.
#include <string>
#include <vector>

#include "combat/hp_bar.h"
#include "combat/object_status.h"
#include "enemies/chara_ai_system.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/graphics/sprite_renderer.h"

// Turns a turret's barrel along its object's movement vector (C_ObjectMove), which the target
// rotator (C_TargetRotate) points at where the turret aims, within the barrel's limits.
class C_TurretAim : public eng::Component {
    PURRO_COMPONENT(C_TurretAim)
public:
    eng::Ref<eng::GameObject> m_Barrel;  // its picture points left at rotation 0
    float m_MinAngle = -80;              // limits of the barrel's turn from level, degrees
    float m_MaxAngle = 80;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Barrel);
        PURRO_FIELD(m_MinAngle);
        PURRO_FIELD(m_MaxAngle);
    }
    void Update() override;
};

class C_EnemyLook : public eng::Component {
    PURRO_COMPONENT(C_EnemyLook)
public:
    // Kind name in the run report; empty: the object's name.
    std::string m_KindName;
    eng::Ref<eng::Animator> m_Animator;
    // Integer parameters set every frame to the AI's current action kind and action ID.
    std::string m_ActionParameterName = "AnimePM_Action";
    std::string m_ActionIDParameterName = "AnimePM_ActionID";
    eng::Color m_FlashColor{1.f, 0.35f, 0.55f, 1.f};
    float m_FlashTime = 0.09f;
    // Smaller losses in one frame (a slow drain) do not flash.
    float m_FlashMinDamage = 1;
    // Shown while flashing (an additive silhouette), may be empty.
    eng::Ref<eng::GameObject> m_FlashObj;
    // Shown during the windup before an attack (the AI's Attacking actions), may be empty.
    eng::Ref<eng::GameObject> m_TellObj;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_KindName);
        PURRO_FIELD(m_Animator);
        PURRO_FIELD(m_ActionParameterName);
        PURRO_FIELD(m_ActionIDParameterName);
        PURRO_FIELD(m_FlashColor);
        PURRO_FIELD(m_FlashTime);
        PURRO_FIELD(m_FlashMinDamage);
        PURRO_FIELD(m_FlashObj);
        PURRO_FIELD(m_TellObj);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const std::string& kind() const { return kind_; }
    bool flashing() const { return flashTimer_ > 0; }

private:
    void SetFlash(bool on);
    // Counts the enemy once its hit-point bar shows over it.
    void NoteBar();
    bool barNoted_ = false;
    std::vector<eng::Ref<C_HPBar>> bars_;
    std::string kind_;
    bool counted_ = false;
    eng::Ref<C_ObjectStatus> status_;
    eng::Ref<C_CharaAISystem> ai_;
    float lastHitPoint_ = 0;
    int lastAttacks_ = 0;
    float flashTimer_ = 0;
    bool flashOn_ = false;
    struct Tint {
        eng::Ref<eng::SpriteRenderer> renderer;
        eng::Color color;
    };
    std::vector<Tint> tints_;
};
