#pragma once
// The numbers and settings of one weapon, with its ordered shot emitters, and the parts a
// composed weapon is built from.
#include <string>
#include <vector>

#include "characters/weapon_kinds.h"
#include "platform/engine.h"
#include "weapons/shared_record.h"

namespace TovrelEditer {

class C_WeaponStatus : public eng::Component {
    PURRO_COMPONENT(C_WeaponStatus)
public:
    // Shared with the character step, which compares them (numbered unlike the button state
    // C_ObjectStatus::PushFlg: the two match by name only).
    using AttackTiming = ::weapon_kinds::AttackTiming;
    using en_WeaponType = ::weapon_kinds::en_WeaponType;
    enum class en_WeaponCategory {
        Hammer = 0,
        Sword = 1,
        Katana = 2,
        HandGun = 3,
        ShotGun = 4,
        SniperRifle = 5,
        SubMachineGun = 6,
        AssaultRifle = 7
    };
    enum class en_Rarity {
        Common = 0,
        Rare = 1,
        SuperRare = 2,
        UltraRare = 3,
        LegendaryRare = 4,
        EpicRare = 5
    };

    struct C_ComboAction {
        std::string m_AttackName;
        float m_ComboInputTimeMax = 0;
        template <class V>
        void Fields(V& v) {
            v("m_AttackName", m_AttackName);
            v("m_ComboInputTimeMax", m_ComboInputTimeMax);
        }
    };

    // One shot emitter. dt is the frame time; the overloads without it read it from the frame.
    struct C_BulletObj {
        bool m_NotTartetRot = false;
        float m_Rot = 0;
        float m_Deflection = 0;
        eng::PrefabRef m_Obj;
        eng::Ref<eng::Transform> m_ShotPoint;
        float m_ShotInterval = 0;
        float m_NowTimer = 0;
        float m_RotSpeed = 0;
        float m_NowRot = 0;
        bool m_WaveDiflectionFlg = false;
        float m_WaveDifSinAngle = 0;
        float m_WaveDiflection = 0;
        float m_WaveSpeed = 0;
        bool Cartridge = false;
        eng::PrefabRef m_Cartridge;
        eng::Ref<eng::Transform> m_CartridgePoint;
        float m_CartridgeRot = 0;
        float m_CartridgeDeflection = 0;
        float m_CartridgePowoer = 0;
        eng::PrefabRef m_ShotEffectObj;
        bool ShotCharge = false;
        float m_ShotChargeTime = 0;
        float m_NowCharge = 0;
        eng::PrefabRef m_ChargeEffect;

        // Collects one frame of charge (spawning the charge effect); true once charged enough.
        bool Charge(eng::Transform* s_Trans);
        bool Charge(eng::Transform* s_Trans, float dt);
        void UpdateWaveDiflection();
        float GetWaveDiflection() const { return m_WaveDiflection; }
        float GetNowRot() const { return m_NowRot; }
        void ShotRotate();
        bool GetTimerEnd() const { return m_NowTimer <= 0; }
        void TimerCountDown();
        void TimerCountDown(float dt) { m_NowTimer -= dt; }
        void SetShotInterval() { m_NowTimer = m_ShotInterval; }

        template <class V>
        void Fields(V& v) {
            v("m_NotTartetRot", m_NotTartetRot);
            v("m_Rot", m_Rot);
            v("m_Deflection", m_Deflection);
            v("m_Obj", m_Obj);
            v("m_ShotPoint", m_ShotPoint);
            v("m_ShotInterval", m_ShotInterval);
            v("m_NowTimer", m_NowTimer);
            v("m_RotSpeed", m_RotSpeed);
            v("m_NowRot", m_NowRot);
            v("m_WaveDiflectionFlg", m_WaveDiflectionFlg);
            v("m_WaveDifSinAngle", m_WaveDifSinAngle);
            v("m_WaveDiflection", m_WaveDiflection);
            v("m_WaveSpeed", m_WaveSpeed);
            v("Cartridge", Cartridge);
            v("m_Cartridge", m_Cartridge);
            v("m_CartridgePoint", m_CartridgePoint);
            v("m_CartridgeRot", m_CartridgeRot);
            v("m_CartridgeDeflection", m_CartridgeDeflection);
            v("m_CartridgePowoer", m_CartridgePowoer);
            v("m_ShotEffectObj", m_ShotEffectObj);
            v("ShotCharge", ShotCharge);
            v("m_ShotChargeTime", m_ShotChargeTime);
            v("m_NowCharge", m_NowCharge);
            v("m_ChargeEffect", m_ChargeEffect);
        }
    };

    // Entries are shared by handle: SetAll makes two records use the same emitters.
    using ComboActionList = std::vector<SharedRecord<C_ComboAction>>;
    using BulletObjList = std::vector<SharedRecord<C_BulletObj>>;

    std::string m_WeaponNameJp;
    std::string m_WeaponNameEng;
    eng::Vector3 m_TargetPos;
    float m_Deflection = 0;
    float m_Range = 0;
    float m_ShotPowoer = 0;
    float m_ShotRotateSpeed = 0;
    float m_ShotParFrame = 0;
    bool m_NoMagazineFlg = false;
    int m_MagazineCount = 0;
    int m_MagazineCountMax = 0;
    float m_ReloadCount = 0;
    float m_ReloadCountMax = 0;
    float m_KnockBack = 0;
    eng::Ref<eng::Transform> m_ShotPoint;
    int m_NowCombo = 0;
    float m_NowComboInputTimer = 0;
    eng::PrefabRef m_TargetCursorObj;
    std::string m_AttackAnimeName;
    float m_AttackAnimeSpeed = 0;
    ComboActionList m_ComboActionList;
    BulletObjList m_BulletObjList;
    AttackTiming m_AttackTiming = AttackTiming::PushStart;
    en_WeaponType m_WeaponType = en_WeaponType::LongRangeWeapon;
    en_WeaponCategory m_WeaponCategory = en_WeaponCategory::Hammer;
    bool m_WeaponFlashFlg = false;
    en_Rarity m_Rarity = en_Rarity::Common;

    // Becomes a copy of the given record; the list entries are shared, not copied.
    void SetAll(const C_WeaponStatus& s_WeaponStatus);

    template <class V>
    void Fields(V& v) {
        v("m_WeaponNameJp", m_WeaponNameJp);
        v("m_WeaponNameEng", m_WeaponNameEng);
        v("m_TargetPos", m_TargetPos);
        v("m_Deflection", m_Deflection);
        v("m_Range", m_Range);
        v("m_ShotPowoer", m_ShotPowoer);
        v("m_ShotRotateSpeed", m_ShotRotateSpeed);
        v("m_ShotParFrame", m_ShotParFrame);
        v("m_NoMagazineFlg", m_NoMagazineFlg);
        v("m_MagazineCount", m_MagazineCount);
        v("m_MagazineCountMax", m_MagazineCountMax);
        v("m_ReloadCount", m_ReloadCount);
        v("m_ReloadCountMax", m_ReloadCountMax);
        v("m_KnockBack", m_KnockBack);
        v("m_ShotPoint", m_ShotPoint);
        v("m_NowCombo", m_NowCombo);
        v("m_NowComboInputTimer", m_NowComboInputTimer);
        v("m_TargetCursorObj", m_TargetCursorObj);
        v("m_AttackAnimeName", m_AttackAnimeName);
        v("m_AttackAnimeSpeed", m_AttackAnimeSpeed);
        v("m_ComboActionList", m_ComboActionList);
        v("m_BulletObjList", m_BulletObjList);
        v("m_AttackTiming", m_AttackTiming);
        v("m_WeaponType", m_WeaponType);
        v("m_WeaponCategory", m_WeaponCategory);
        v("m_WeaponFlashFlg", m_WeaponFlashFlg);
        v("m_Rarity", m_Rarity);
    }
};

}  // namespace TovrelEditer

PURRO_ENUM(TovrelEditer::C_WeaponStatus::en_WeaponCategory, Hammer, Sword, Katana, HandGun, ShotGun,
           SniperRifle, SubMachineGun, AssaultRifle)
PURRO_ENUM(TovrelEditer::C_WeaponStatus::en_Rarity, Common, Rare, SuperRare, UltraRare, LegendaryRare,
           EpicRare)

// The six part templates a composed weapon is built from. The parts data of a composed weapon
// holds them, and so does the value record of a generated weapon (the parts it was given).
struct WeaponPartSet {
    eng::PrefabRef m_BaseObj;
    eng::PrefabRef m_MagazinObj;
    eng::PrefabRef m_BarrelObj;
    eng::PrefabRef m_ScopeObj;
    eng::PrefabRef m_StockObj;
    eng::PrefabRef m_MuzzleObj;

    template <class V>
    void PartFields(V& v) {
        v("m_BaseObj", m_BaseObj);
        v("m_MagazinObj", m_MagazinObj);
        v("m_BarrelObj", m_BarrelObj);
        v("m_ScopeObj", m_ScopeObj);
        v("m_StockObj", m_StockObj);
        v("m_MuzzleObj", m_MuzzleObj);
    }
    // Copies the six references in field order.
    void SetParts(const WeaponPartSet& s_Parts) { *this = s_Parts; }
};

// The parts of a composed weapon, on its base object.
class C_WeaponPartsData : public eng::Component, public WeaponPartSet {
    PURRO_COMPONENT(C_WeaponPartsData)
public:
    void SetAll(const C_WeaponPartsData& s_WeaponPartsData) { SetParts(s_WeaponPartsData); }

    template <class V>
    void Fields(V& v) {
        PartFields(v);
    }
};
