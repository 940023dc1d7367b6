#pragma once
// The numbers and settings of one weapon, with its ordered shot emitters, and the parts a
// composed weapon is built from.
#include <string>
#include <utility>
#include <vector>

#include "characters/weapon_kinds.h"
#include "platform/engine.h"
#include "characters/shared_record.h"

namespace TovrelEditer {

// The figures of a weapon that the generator draws, declared once for both of their forms: the
// values of a weapon's record (Number float, Count int) and the ranges of the generator's
// (both Vector2: x the lower end, y the upper; a count's range holds whole numbers).
template <class Number, class Count>
struct WeaponFigures {
    Number m_Deflection{};
    Number m_Range{};
    Number m_ShotPowoer{};
    Number m_ShotRotateSpeed{};
    Number m_ShotParFrame{};
    bool m_NoMagazineFlg = false;
    Count m_MagazineCountMax{};
    Number m_ReloadCountMax{};
    Number m_KnockBack{};
    eng::PrefabRef m_TargetCursorObj;
    std::string m_AttackAnimeName;
    Number m_AttackAnimeSpeed{};

    template <class V>
    void FigureFields(V& v) {
        PURRO_FIELD(m_Deflection);
        PURRO_FIELD(m_Range);
        PURRO_FIELD(m_ShotPowoer);
        PURRO_FIELD(m_ShotRotateSpeed);
        PURRO_FIELD(m_ShotParFrame);
        PURRO_FIELD(m_NoMagazineFlg);
        PURRO_FIELD(m_MagazineCountMax);
        PURRO_FIELD(m_ReloadCountMax);
        PURRO_FIELD(m_KnockBack);
        PURRO_FIELD(m_TargetCursorObj);
        PURRO_FIELD(m_AttackAnimeName);
        PURRO_FIELD(m_AttackAnimeSpeed);
    }
};

// What a weapon is and how it shoots: the values a weapon template sets and a generated
// weapon is given. The weapon object's record and the generated weapon's record share it.
struct WeaponValues : WeaponFigures<float, int> {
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
            PURRO_FIELD(m_AttackName);
            PURRO_FIELD(m_ComboInputTimeMax);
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
            PURRO_FIELD(m_NotTartetRot);
            PURRO_FIELD(m_Rot);
            PURRO_FIELD(m_Deflection);
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_ShotPoint);
            PURRO_FIELD(m_ShotInterval);
            PURRO_FIELD(m_NowTimer);
            PURRO_FIELD(m_RotSpeed);
            PURRO_FIELD(m_NowRot);
            PURRO_FIELD(m_WaveDiflectionFlg);
            PURRO_FIELD(m_WaveDifSinAngle);
            PURRO_FIELD(m_WaveDiflection);
            PURRO_FIELD(m_WaveSpeed);
            PURRO_FIELD(Cartridge);
            PURRO_FIELD(m_Cartridge);
            PURRO_FIELD(m_CartridgePoint);
            PURRO_FIELD(m_CartridgeRot);
            PURRO_FIELD(m_CartridgeDeflection);
            PURRO_FIELD(m_CartridgePowoer);
            PURRO_FIELD(m_ShotEffectObj);
            PURRO_FIELD(ShotCharge);
            PURRO_FIELD(m_ShotChargeTime);
            PURRO_FIELD(m_NowCharge);
            PURRO_FIELD(m_ChargeEffect);
        }
    };

    // Entries are shared by handle: SetAll makes two records use the same emitters.
    using ComboActionList = std::vector<SharedRecord<C_ComboAction>>;
    using BulletObjList = std::vector<SharedRecord<C_BulletObj>>;

    std::string m_WeaponNameJp;
    std::string m_WeaponNameEng;
    ComboActionList m_ComboActionList;
    BulletObjList m_BulletObjList;
    en_WeaponType m_WeaponType = en_WeaponType::LongRangeWeapon;
    en_WeaponCategory m_WeaponCategory = en_WeaponCategory::Hammer;
    bool m_WeaponFlashFlg = false;
    en_Rarity m_Rarity = en_Rarity::Common;

    template <class V>
    void ValueFields(V& v) {
        PURRO_FIELD(m_WeaponNameJp);
        PURRO_FIELD(m_WeaponNameEng);
        FigureFields(v);
        PURRO_FIELD(m_ComboActionList);
        PURRO_FIELD(m_BulletObjList);
        PURRO_FIELD(m_WeaponType);
        PURRO_FIELD(m_WeaponCategory);
        PURRO_FIELD(m_WeaponFlashFlg);
        PURRO_FIELD(m_Rarity);
    }
};

// Makes `to` a copy of `from` whose list entries are shared with it, not copied: a record
// copied from a weapon keeps using that weapon's emitters. `from` may be `to`.
template <class R>
void CopySharingEmitters(R& to, const R& from) {
    WeaponValues::ComboActionList combos;
    for (auto& c : from.m_ComboActionList)
        combos.push_back(SharedRecord<WeaponValues::C_ComboAction>::Share(c));
    WeaponValues::BulletObjList bullets;
    for (auto& b : from.m_BulletObjList) bullets.push_back(SharedRecord<WeaponValues::C_BulletObj>::Share(b));
    to = from;
    to.m_ComboActionList = std::move(combos);
    to.m_BulletObjList = std::move(bullets);
}

// What only a weapon object has: its shot point, its firing moment and its running counters.
struct WeaponObjectState {
    eng::Vector3 m_TargetPos;
    int m_MagazineCount = 0;
    float m_ReloadCount = 0;
    eng::Ref<eng::Transform> m_ShotPoint;
    int m_NowCombo = 0;
    float m_NowComboInputTimer = 0;
    WeaponValues::AttackTiming m_AttackTiming = WeaponValues::AttackTiming::PushStart;

    template <class V>
    void StateFields(V& v) {
        PURRO_FIELD(m_TargetPos);
        PURRO_FIELD(m_MagazineCount);
        PURRO_FIELD(m_ReloadCount);
        PURRO_FIELD(m_ShotPoint);
        PURRO_FIELD(m_NowCombo);
        PURRO_FIELD(m_NowComboInputTimer);
        PURRO_FIELD(m_AttackTiming);
    }
};

class C_WeaponStatus : public eng::Component, public WeaponValues, public WeaponObjectState {
    PURRO_COMPONENT(C_WeaponStatus)
public:
    // Becomes a copy of the given record; the list entries are shared, not copied.
    void SetAll(const C_WeaponStatus& s_WeaponStatus) {
        CopySharingEmitters<WeaponValues>(*this, s_WeaponStatus);
        static_cast<WeaponObjectState&>(*this) = s_WeaponStatus;
    }

    template <class V>
    void Fields(V& v) {
        ValueFields(v);
        StateFields(v);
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
        PURRO_FIELD(m_BaseObj);
        PURRO_FIELD(m_MagazinObj);
        PURRO_FIELD(m_BarrelObj);
        PURRO_FIELD(m_ScopeObj);
        PURRO_FIELD(m_StockObj);
        PURRO_FIELD(m_MuzzleObj);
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
