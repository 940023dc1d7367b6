#pragma once
// The slot change button, the icon registry and the per-weapon status panel (the slots
// themselves: characters/carried_weapons.h).
#include <functional>
#include <string>
#include <vector>

#include "base/singleton.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "characters/carried_weapons.h"
#include "combat/status_gauge.h"
#include "weapons/weapon_manager.h"

// The on-screen button that switches the player between slot 0 and slot 1.
class C_WeaponSlotChangeButton : public eng::Component {
    PURRO_COMPONENT(C_WeaponSlotChangeButton)
public:
    float m_PushCoolDown = 0.7f;
    float m_PushCoolDownCounter = 0;
    eng::Ref<eng::RichText> m_Text;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PushCoolDown);
        PURRO_FIELD(m_PushCoolDownCounter);
        PURRO_FIELD(m_Text);
    }
    template <class V>
    static void Methods(V& v) {
        v("WeaponSlotChange", &C_WeaponSlotChangeButton::WeaponSlotChange);
    }

    void Update() override;
    void WeaponSlotChange();
};

// Icons of the weapon categories and types, for the screen and for the world.
class C_WeaponIconManager : public SingletonComponent<C_WeaponIconManager> {
    PURRO_COMPONENT(C_WeaponIconManager)
public:
    using WS = TovrelEditer::C_WeaponStatus;

    struct C_CategoryIconObj {
        eng::PrefabRef m_UGuiObj;
        eng::PrefabRef m_SpriteObj;
        WS::en_WeaponType m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
        WS::en_WeaponCategory m_WeaponCategory = WS::en_WeaponCategory::Hammer;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_UGuiObj);
            PURRO_FIELD(m_SpriteObj);
            PURRO_FIELD(m_WeaponType);
            PURRO_FIELD(m_WeaponCategory);
        }
    };
    using WeaponCategoryIconList = std::vector<C_CategoryIconObj>;

    struct C_TypeIconObj {
        eng::PrefabRef m_UGuiObj;
        eng::PrefabRef m_SpriteObj;
        WS::en_WeaponType m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_UGuiObj);
            PURRO_FIELD(m_SpriteObj);
            PURRO_FIELD(m_WeaponType);
        }
    };
    using WeaponTypeIconList = std::vector<C_TypeIconObj>;

    // An icon object of a panel, tagged with the category and type it stands for.
    struct C_WeaponIconObj {
        WS::en_WeaponCategory m_WeaponCategory = WS::en_WeaponCategory::Hammer;
        WS::en_WeaponType m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
        eng::Ref<eng::GameObject> m_Obj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_WeaponCategory);
            PURRO_FIELD(m_WeaponType);
            PURRO_FIELD(m_Obj);
        }
    };
    using C_WeaponIconObjList = std::vector<C_WeaponIconObj>;

    WeaponCategoryIconList m_WeaponCategoryIconList;
    WeaponTypeIconList m_WeaponTypeIconList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_WeaponCategoryIconList);
        PURRO_FIELD(m_WeaponTypeIconList);
    }

    void Init() override { ComponentWithInit::Init(); }

    // Look-ups by the member name of the category or type; null when none matches.
    eng::GameObject* GetWeaponCategoryIconObjCategorySearchUGui(const std::string& s_Category) const;
    eng::GameObject* GetWeaponCategoryIconObjCategorySearchSprite(const std::string& s_Category) const;
    eng::GameObject* GetWeaponTypeIconObjTypeSearchUGui(const std::string& s_Type) const;
    eng::GameObject* GetWeaponTypeIconObjTypeSearchSprite(const std::string& s_Type) const;
};

// The status panel of one weapon point of the player.
class C_UI_WeaponStatus : public eng::Component {
    PURRO_COMPONENT(C_UI_WeaponStatus)
public:
    // One element of the magazine gauge: shown while the magazine is at least m_Proportion %.
    using C_StatusGaugeObj = ::C_StatusGaugeObj;

    eng::Ref<eng::GameObject> m_TypeIconPoint;
    eng::Ref<eng::GameObject> m_CategoryIconPoint;
    eng::Ref<eng::GameObject> m_BaseObj;
    int m_WeaponSlotNum = 0;
    eng::Ref<eng::GameObject> m_HouToUseLongTap;
    eng::Ref<eng::GameObject> m_HouToUseFlick;
    eng::Ref<eng::GameObject> m_HouToUseDetach;
    eng::Ref<eng::GameObject> m_HouToUseAuto;  // shown instead of the others in automatic attack
    eng::Ref<eng::RichText> m_SlotNameText;
    eng::Ref<eng::RichText> m_WeaponNameText;
    eng::Ref<eng::GameObject> m_WeaponCategory;
    eng::Ref<eng::GameObject> m_WeaponType;
    eng::Ref<eng::GameObject> m_EmptyWeaponBaseObj;
    eng::Ref<eng::GameObject> m_EmptyMagazineObj;
    eng::Ref<eng::GameObject> m_ReloadMagazineObj;
    C_WeaponIconManager::C_WeaponIconObjList m_WeaponCategoryIconObjList;
    C_WeaponIconManager::C_WeaponIconObjList m_WeaponTypeIconObjList;
    std::vector<C_StatusGaugeObj> m_MagazineStatusGaugeObjList;
    // Shows this character instead of the player when set (the evolution status screen's preview).
    eng::Ref<eng::GameObject> m_CharaObj;

    // Where the panel finds the player's object; the main UI may point it at its own field.
    static inline std::function<eng::GameObject*()> s_PlayerObjSource;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_TypeIconPoint);
        PURRO_FIELD(m_CategoryIconPoint);
        PURRO_FIELD(m_BaseObj);
        PURRO_FIELD(m_WeaponSlotNum);
        PURRO_FIELD(m_HouToUseLongTap);
        PURRO_FIELD(m_HouToUseFlick);
        PURRO_FIELD(m_HouToUseDetach);
        PURRO_FIELD(m_HouToUseAuto);
        PURRO_FIELD(m_SlotNameText);
        PURRO_FIELD(m_WeaponNameText);
        PURRO_FIELD(m_WeaponCategory);
        PURRO_FIELD(m_WeaponType);
        PURRO_FIELD(m_EmptyWeaponBaseObj);
        PURRO_FIELD(m_EmptyMagazineObj);
        PURRO_FIELD(m_ReloadMagazineObj);
        PURRO_FIELD(m_WeaponCategoryIconObjList);
        PURRO_FIELD(m_WeaponTypeIconObjList);
        PURRO_FIELD(m_MagazineStatusGaugeObjList);
        PURRO_FIELD(m_CharaObj);
    }

    void Update() override;
    // The panel's refresh against one character object (the player in play).
    void Refresh(eng::GameObject* chara);
};
