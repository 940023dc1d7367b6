#pragma once
// The behaviour of a weapon held by a character: aiming, attacking, magazine and reload.
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/tween/tween.h"
#include "characters/carried_weapons.h"
#include "characters/weapon_status.h"
#include "combat/object_status.h"

class C_CharaStatus;

class C_WeaponObj : public CarriedWeapon {
    PURRO_COMPONENT(C_WeaponObj)
public:
    using WS = TovrelEditer::C_WeaponStatus;

    eng::Ref<eng::GameObject> m_SetShotFlashLight;
    eng::Ref<eng::GameObject> m_UI_TargetCir;
    float ShotCoolDown = 0;
    bool m_ReloadFlg = false;
    eng::Ref<WS> m_WeaponStatus;
    eng::Ref<C_ObjectStatus> m_WeaponObjectSt;
    eng::Ref<C_CharaStatus> m_CharaStatus;
    float m_MoveAttackCounter = 0;
    float m_TargetCount = 0;
    eng::Tween m_TargetCirDelay;
    float m_TargetDis = 0;
    bool m_NowManualAttackFlg = false;

    // Sound keys of the two attack kinds.
    static constexpr const char* kLongRangeSE = "8BIT_RETRO_Hit_Bump_Distorted_Thud_mono";
    static constexpr const char* kShortRangeSE = "SE4";
    static constexpr const char* kTargetCursorPrefab = "GO_UI_TargetCir";

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(Character);
        PURRO_FIELD(m_SetShotFlashLight);
        PURRO_FIELD(m_UI_TargetCir);
        PURRO_FIELD(ShotCoolDown);
        PURRO_FIELD(m_ReloadFlg);
        PURRO_FIELD(m_MoveAttackCounter);
        PURRO_FIELD(m_TargetCount);
        PURRO_FIELD(m_TargetDis);
        PURRO_FIELD(m_NowManualAttackFlg);
        PURRO_FIELD(m_ShotFlg);
    }
    template <class V>
    static void Methods(V& v) {
        v("LongRangeShotEvent", &C_WeaponObj::LongRangeShotEvent);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void TargetCursor();
    void TargetAutoAttack();
    void CharaAttack();
    void BulletUpdateAction();
    void NomalLongAttack(float s_Direction);
    void NomalShortAttack(float s_Direction);
    // The point automatic aiming sends shots to: the middle of the target's body.
    static eng::Vector3 AimPoint(const eng::GameObject* target);
    // Where a long-range shot leaves: the muzzle, or the middle of the character's body when a
    // wall or floor (layer "Map") stands between the body and the muzzle.
    eng::Vector3 ShotOrigin(eng::Vector3 muzzle) const;
    // The nearest active object with the tag, or null.
    eng::GameObject* SearchGameObjectTag(eng::GameObject* nowObj, const std::string& tagName) const;
    // Drops the character's target when it is farther than s_Dis; true when dropped.
    bool OverDisCheck(float s_Dis);
    // Whether an attack asked for now would be carried out (cool-down, magazine, blocks).
    bool ReadyToAttack() const;
    // The button state automatic attack asks for on this weapon's behalf: held, or a press or
    // a release for a weapon fired so, once it is ready.
    C_ObjectStatus::PushFlg AutoPush();
    void LongRangeShotEvent() {}

private:
    int64_t m_AutoPushFrame = -2;  // the frame of this weapon's last automatic press or release
    eng::GameObject* CreateShot(const eng::PrefabRef& prefab, eng::Vector3 pos);
};

// Turns the weapon's picture (and the muzzle under it) towards where its character aims, kept
// upright; with no aim it points the way the character faces. Looks only: the attack aims by
// itself from the muzzle's position.
class C_WeaponAimArt : public eng::Component {
    PURRO_COMPONENT(C_WeaponAimArt)
public:
    eng::Ref<eng::Transform> m_Art;
    float m_TurnSpeed = 900;  // degrees per second

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Art);
        PURRO_FIELD(m_TurnSpeed);
    }
    void LateUpdate() override;

private:
    float m_Angle = 0;
    bool m_Placed = false;
};
