#pragma once
// A collectable item (coin, Purronomin, potion): it becomes collectable after a short delay,
// gives its reward when the player's pick-up area collects it, and names what it gave for the
// pick-up window.
#include <functional>
#include <string>

#include "platform/engine.h"

class C_ItemObj : public eng::Component {
    PURRO_COMPONENT(C_ItemObj)
public:
    enum class en_ItemType { Coin = 0, Portion = 1, Purronomin = 2 };

    // A weapon shown on the item: the same shape as a weapon database entry (name, template),
    // kept here so that items need nothing of the weapons.
    struct C_SelectWeapon {
        std::string m_ObjName;
        eng::PrefabRef m_Obj;
        bool m_NowUse = false;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_ObjName);
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_NowUse);
        }
    };

    static constexpr float kPreviewScale = 2;

    // What collecting a weapon chip does: mounts the chip's weapon on the character that owns
    // the pick-up area (collector is that area's object) and returns the weapon's shown name,
    // empty when nothing was mounted. Set at start-up by the weapons folder, which this one
    // sits below.
    using WeaponChipTakeFn =
        std::function<std::string(eng::GameObject* collector, const C_SelectWeapon& weapon)>;
    static WeaponChipTakeFn& WeaponChipTake();

    std::string m_ItemNameJp;
    float m_PickUpTimer = 0;
    float m_PickUpEffect = 0;
    en_ItemType m_ItemType = en_ItemType::Coin;
    float m_Defense = 0;
    std::string m_GetItemNameJp;
    std::string m_GetItemNameEng;
    int m_GetCoin = 0;
    int m_GetCoinAll = 0;  // the value rolled when collected
    int m_GetPurronomin = 0;
    C_SelectWeapon m_SelectWeapon;
    eng::Ref<eng::GameObject> m_PreviewItemObj;
    // Sound played when the item is collected (a key under Audio/SE/; empty: none).
    std::string m_PickUpSE;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ItemNameJp);
        PURRO_FIELD(m_PickUpTimer);
        PURRO_FIELD(m_PickUpEffect);
        PURRO_FIELD(m_ItemType);
        PURRO_FIELD(m_Defense);
        PURRO_FIELD(m_GetItemNameJp);
        PURRO_FIELD(m_GetItemNameEng);
        PURRO_FIELD(m_GetCoin);
        PURRO_FIELD(m_GetPurronomin);
        PURRO_FIELD(m_SelectWeapon);
        PURRO_FIELD(m_PickUpSE);
    }

    // Counts the pick-up delay down; once it has run out the item's box collider is on. Shows
    // the selected weapon's model on the item once.
    void Update() override;

    // Gives the reward: coins to the bag and the score, Purronomin to the count and the score
    // (1000 a piece); a potion gives nothing.
    void ItemAction();
    // A weapon chip is an item with a selected weapon: collected, it hands that weapon to the
    // collector (see WeaponChipTake) and its pick-up line names the weapon.
    bool IsWeaponChip() const { return !m_SelectWeapon.m_ObjName.empty(); }
    void TakeWeapon(eng::GameObject* collector);
    // The pick-up line ("コイン5を入手") for coins and Purronomin, "<weapon>を入手" for a weapon
    // chip that was taken; empty for potions.
    std::string CreatePickUpMessage() const;

private:
    std::string m_TakenWeaponName;  // the shown name of the weapon a chip handed over

    std::string PickUpLine(const std::string& amount) const;
};

PURRO_ENUM(C_ItemObj::en_ItemType, Coin, Portion, Purronomin)
