#pragma once
// Per-character settings and weapon rack: movement and gravity settings the character step
// applies, the attack state input, AI and weapons share, the weapon points where weapons are
// mounted, the breakable armour parts, and the operations that fill and mount weapon slots.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
            PURRO_FIELD(m_HitPointMax);
            PURRO_FIELD(m_ArmorBreakFlg);
            PURRO_FIELD(m_ArmorPartBreakEffect);
            PURRO_FIELD(m_ArmorMeshNameList);
            PURRO_FIELD(m_BreakWeaponPointNameList);
        }
    };

    // One entry of a weapon slot as the slot operations see it.
    struct SlotEntry {
        std::string m_PointName;
        std::string m_ObjName;  // the weapon's database name
        eng::PrefabRef m_Obj;   // the weapon template
    };

    // The weapon subsystem sits above characters; it fills these at start-up. An empty hook makes
    // its operation do nothing (or report nothing).
    struct WeaponHooks {
        // Number of slots of the status's m_WeaponSlot (which is set).
        std::function<int(C_CharaStatus&)> slotCount;
        // The entries of slot s_Slot (a valid index), in order.
        std::function<std::vector<SlotEntry>(C_CharaStatus&, int s_Slot)> slotEntries;
        // Puts a weapon database entry (a C_WeaponManager::WeaponObj in the any) at the point of
        // slot s_Slot, replacing that point's entry or appending one.
        std::function<void(C_CharaStatus&, int s_Slot, const std::string& s_Point,
                           const std::any& s_WeaponObj)>
            weaponAdd;
        // Unmounts every weapon of the character; empty: the built-in unmount (see CharaWeaponSet).
        std::function<void(C_CharaStatus&)> weaponAllUnEquipment;
        // Instantiates the weapon template on the character's weapon point of that name.
        std::function<void(eng::GameObject* s_Chara, const std::string& s_Point,
                           const eng::PrefabRef& s_Weapon)>
            weaponEqulipmentName;
        // Whether the weapon database knows the name.
        std::function<bool(const std::string& s_ObjName)> weaponNameCheck;
        // A new weapon object made from the database entry of that name, or null.
        std::function<eng::GameObject*(const std::string& s_ObjName)> createWeaponName;
        // Clears the slot list; clears the entries of every slot.
        std::function<void(C_CharaStatus&)> slotInit;
        std::function<void(C_CharaStatus&)> allSlotAllWeaponInit;
        // A new, empty slot record for m_SetWeaponSlot.
        std::function<std::any()> newSlot;
        // The attack timing of a mounted weapon object, or nothing when it has no weapon status.
        std::function<std::optional<weapon_kinds::AttackTiming>(eng::GameObject* s_Weapon)> attackTiming;
        // Sets the fire request (m_ShotFlg) of a mounted weapon object.
        std::function<void(eng::GameObject* s_Weapon, bool s_Shot)> setShotFlg;
    };
    static WeaponHooks& Hooks();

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
    // The character's C_WeaponSlot (a weapons component); may be empty.
    eng::Ref<eng::Component> m_WeaponSlot;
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
    }

    void Start() override;
    void Update() override;

    // Weapon points.
    std::string AddWeaponPoint(const std::string& m_Name);
    C_WeaponPoint* GetWeaponPoint(const std::string& s_WeaponPointName);
    bool GetWeaponPointCheck(const std::string& s_WeaponPointName);

    // Weapon slots. Operations taking a slot index do nothing (false, null) when m_WeaponSlot is
    // empty or the index is outside its slot list.
    void CharaWeaponADD(int s_SetSlot, const std::string& s_SetPointName, const std::any& s_WeaponObj);
    void CharaWeaponSet();
    bool GetNowCharaWeaponCheck(int s_SetSlot, const std::string& s_SetPointName);
    eng::GameObject* GetNowCharaWeaponObj(int s_SetSlot, const std::string& s_SetPointName);
    void SlotInit();
    void AllSlotAllWeaponInit();

private:
    bool SlotIndexValid(int s_Slot);
    std::optional<SlotEntry> FindSlotEntry(int s_SetSlot, const std::string& s_SetPointName);

    std::any m_SetWeaponSlot;  // a new empty slot record, set before the first frame; unread
};
