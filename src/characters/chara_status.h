#pragma once
// Per-character settings and weapon rack: movement and gravity settings the character step
// applies, the attack state input, AI and weapons share, the weapon points where weapons are
// mounted, the breakable armour parts, and the operations that fill weapon slots and mount
// their weapons.
#include <string>
#include <vector>

#include "characters/carried_weapons.h"
#include "characters/weapon_kinds.h"
#include "platform/engine.h"

class C_CharaStatus : public eng::Component {
    PURRO_COMPONENT(C_CharaStatus)
public:
    // A place on the body where a weapon is mounted.
    struct C_WeaponPoint {
        std::string m_Name;
        std::string m_DisplayName;  // what the weapon panel calls it; empty: m_Name
        bool m_ActiveFlg = false;
        eng::Ref<eng::GameObject> m_Obj;  // mount object, a child of the character
        eng::Ref<eng::GameObject> m_WeaponObj;
        eng::Vector3 m_Pos;
        eng::Vector3 m_Rot;  // Euler angles, degrees
        eng::Vector3 m_Scale{1, 1, 1};
        bool m_TargetFlg = false;
        eng::Ref<eng::Transform> m_ShortRangeTarget;
        std::string m_ShortRangeTargetName;
        eng::Ref<eng::Transform> m_LongRangeTarget;
        std::string m_LongRangeTargetName;
        eng::Ref<eng::Transform> m_AssistTarget;
        weapon_kinds::en_WeaponType m_WeaponType = weapon_kinds::en_WeaponType::LongRangeWeapon;
        std::string m_TargetHelperName;
        std::string m_TargetHelperWeightName;
        std::string m_AttackAnimeName;

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_DisplayName);
            PURRO_FIELD(m_ActiveFlg);
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_WeaponObj);
            PURRO_FIELD(m_Pos);
            PURRO_FIELD(m_Rot);
            PURRO_FIELD(m_Scale);
            PURRO_FIELD(m_TargetFlg);
            PURRO_FIELD(m_ShortRangeTarget);
            PURRO_FIELD(m_ShortRangeTargetName);
            PURRO_FIELD(m_LongRangeTarget);
            PURRO_FIELD(m_LongRangeTargetName);
            PURRO_FIELD(m_AssistTarget);
            PURRO_FIELD(m_WeaponType);
            PURRO_FIELD(m_TargetHelperName);
            PURRO_FIELD(m_TargetHelperWeightName);
            PURRO_FIELD(m_AttackAnimeName);
        }
    };

    // A breakable armour part with its own hittable object.
    struct C_ArmorPart {
        eng::Ref<eng::GameObject> m_ArmorHitPointObj;
        eng::Ref<eng::GameObject> m_BodyHitPointObj;  // may be empty
        float m_HitPointMax = 0;
        bool m_ArmorBreakFlg = false;
        eng::PrefabRef m_ArmorPartBreakEffect;  // may be empty
        std::vector<std::string> m_ArmorMeshNameList;
        std::vector<std::string> m_BreakWeaponPointNameList;

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ArmorHitPointObj);
            PURRO_FIELD(m_BodyHitPointObj);
            PURRO_FIELD(m_HitPointMax, eng::checks::NotNegative("m_HitPointMax"));
            PURRO_FIELD(m_ArmorBreakFlg);
            PURRO_FIELD(m_ArmorPartBreakEffect);
            PURRO_FIELD(m_ArmorMeshNameList);
            PURRO_FIELD(m_BreakWeaponPointNameList);
        }
    };

    float m_MoveSpeed = 0.2f;
    float m_MoveSpeedXMax = 1;
    float m_MoveSpeedYMax = 1;
    float m_JumpPower = 1;
    int m_JumpCoolDown = 20;  // frames
    float m_GravityScale = 1;
    float m_ActionTimeGravityScale = 0.2f;
    bool m_JumpFlg = false;
    float m_ActionGravityTimer = 0;
    bool m_FlyFlg = false;
    bool m_AutoAttackModeFlg = false;
    eng::Ref<eng::GameObject> m_AutoAttackTarget;
    bool m_ManualAttackFlg = false;
    int m_NowAttackWeapon = 0;
    std::vector<C_WeaponPoint> m_WeaponPointList;
    eng::PrefabRef m_DestroyEffectObj;
    eng::PrefabRef m_MoveEffectObj;
    eng::PrefabRef m_MoveAttackEffectObj;
    eng::PrefabRef m_SlideActionEffectObj;
    float m_NowComboInputTimer = 0;
    eng::Ref<eng::Transform> m_MoveEffectPoint;
    // The character's weapon slots; may be empty.
    eng::Ref<C_WeaponSlot> m_WeaponSlot;
    eng::Vector3 m_ShortAttackPos;
    bool m_NowShortRangeAttackFlg = false;
    C_WeaponPoint m_NowShortWeapon;
    int m_NowShortWeaponNum = 0;
    bool m_NowShortWeaponflg = false;
    bool m_CharaNonFlipFlg = false;
    eng::PrefabRef m_WeaponPointBase;
    std::vector<std::string> m_AutoAttackTargetTagList;
    std::vector<C_ArmorPart> m_ArmorPartList;
    int m_NowCharaWeapon = 0;
    bool m_Npc = false;
    // Percent of their own attack that the weapons this character mounts deal (raised with the
    // game level for enemies).
    float m_AttackRate = 100;
    eng::Vector3 m_AttackVec;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MoveSpeed);
        PURRO_FIELD(m_MoveSpeedXMax);
        PURRO_FIELD(m_MoveSpeedYMax);
        PURRO_FIELD(m_JumpPower);
        PURRO_FIELD(m_JumpCoolDown, eng::checks::NotNegative("m_JumpCoolDown"));
        PURRO_FIELD(m_GravityScale);
        PURRO_FIELD(m_ActionTimeGravityScale);
        PURRO_FIELD(m_JumpFlg);
        PURRO_FIELD(m_ActionGravityTimer);
        PURRO_FIELD(m_FlyFlg);
        PURRO_FIELD(m_AutoAttackModeFlg);
        PURRO_FIELD(m_AutoAttackTarget);
        PURRO_FIELD(m_ManualAttackFlg);
        PURRO_FIELD(m_NowAttackWeapon);
        PURRO_FIELD(m_WeaponPointList);
        PURRO_FIELD(m_DestroyEffectObj);
        PURRO_FIELD(m_MoveEffectObj);
        PURRO_FIELD(m_MoveAttackEffectObj);
        PURRO_FIELD(m_SlideActionEffectObj);
        PURRO_FIELD(m_NowComboInputTimer);
        PURRO_FIELD(m_MoveEffectPoint);
        PURRO_FIELD(m_WeaponSlot);
        PURRO_FIELD(m_ShortAttackPos);
        PURRO_FIELD(m_NowShortRangeAttackFlg);
        PURRO_FIELD(m_NowShortWeapon);
        PURRO_FIELD(m_NowShortWeaponNum);
        PURRO_FIELD(m_NowShortWeaponflg);
        PURRO_FIELD(m_CharaNonFlipFlg);
        PURRO_FIELD(m_WeaponPointBase);
        PURRO_FIELD(m_AutoAttackTargetTagList);
        PURRO_FIELD(m_ArmorPartList);
        PURRO_FIELD(m_NowCharaWeapon);
        PURRO_FIELD(m_Npc);
        PURRO_FIELD(m_AttackVec);
        PURRO_FIELD(m_AttackRate, eng::checks::Range(0.0f, 100000.0f));
    }

    void Start() override;
    void Update() override;

    // Weapon points.
    std::string AddWeaponPoint(const std::string& m_Name);
    C_WeaponPoint* GetWeaponPoint(const std::string& s_WeaponPointName);
    bool GetWeaponPointCheck(const std::string& s_WeaponPointName);

    // Weapon slots. Operations taking a slot index do nothing (false, null) when m_WeaponSlot is
    // empty or the index is outside its slot list.
    void CharaWeaponADD(int s_SetSlot, const std::string& s_SetPointName, const WeaponEntry& s_WeaponObj);
    // Unmounts every weapon, then mounts the weapons of the current slot (m_NowCharaWeapon).
    void CharaWeaponSet();
    // Sets m_AttackRate; the weapons already mounted take the new rate at once.
    void SetAttackRate(float percent);
    bool GetNowCharaWeaponCheck(int s_SetSlot, const std::string& s_SetPointName);
    eng::GameObject* GetNowCharaWeaponObj(int s_SetSlot, const std::string& s_SetPointName);
    void SlotInit();
    void AllSlotAllWeaponInit();

    // Mounting. Strips every weapon (the objects go at the end of the frame).
    void WeaponAllUnEquipment();
    // Mounts one weapon on the first live weapon point of that name; returns it or null.
    eng::GameObject* WeaponEqulipmentName(const std::string& s_WeaponPointName,
                                          const eng::PrefabRef& s_WeaponObj);

private:
    C_WeaponSlot::C_Slot* Slot(int s_Slot);
    const C_WeaponSlot::C_WeaponObj* FindSlotEntry(int s_SetSlot, const std::string& s_SetPointName);
};
