#pragma once
// The main game's status display (gauges and weapon panels, built once the player exists) and
// the placeholders beside it.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "combat/hp_bar.h"
#include "platform/ui/ui.h"

class C_MainUIManager : public SingletonComponent<C_MainUIManager> {
    PURRO_COMPONENT(C_MainUIManager)
public:
    struct C_UIObj {
        eng::Ref<eng::GameObject> m_Obj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Obj);
        }
    };
    // The gauges' segment record, declared beside the gauges that use it.
    using C_StatusGaugeObj = ::C_StatusGaugeObj;
    using C_StatusGaugeObjList = std::vector<C_StatusGaugeObj>;

    eng::Ref<eng::GameObject> m_PlayerObj;
    eng::PrefabRef m_UIWeaponStatusPrefab;
    eng::PrefabRef m_UICameraPrefab;
    eng::Ref<eng::GameObject> m_UICamera;
    eng::Vector2 m_HPCreatePosSize;
    eng::Ref<eng::GameObject> m_CharaStatusUIAll;
    std::vector<C_UIObj> m_UIObjPrefabList;
    std::vector<C_UIObj> m_UIObjList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PlayerObj);
        PURRO_FIELD(m_UIWeaponStatusPrefab);
        PURRO_FIELD(m_UICameraPrefab);
        PURRO_FIELD(m_UICamera);
        PURRO_FIELD(m_HPCreatePosSize);
        PURRO_FIELD(m_CharaStatusUIAll);
        PURRO_FIELD(m_UIObjPrefabList);
        PURRO_FIELD(m_UIObjList);
    }

    void Init() override { SingletonComponent::Init(); }
    void Start() override;
    // Builds the status display once the player exists (once a run), then keeps one weapon
    // panel per weapon point of the player.
    void Update() override;
    void InitUIObj();
    void SyncWeaponPanels();

    // Where every status display object starts; the weapon panels a little to the right.
    static constexpr eng::Vector3 kUIObjPos{-1, 2.88f, 0};
    static constexpr eng::Vector3 kWeaponStatusPos{-0.5f, 2.88f, 0};
    static constexpr float kPanelGap = 4;  // canvas pixels between stacked weapon panels

private:
    std::vector<eng::Ref<eng::GameObject>> m_WeaponPanels;  // the panel of point i at i
};

// The weapon menu's manager, which the main scenes hold; the game builds no weapon menu.
class C_MenuUIManager : public SingletonComponent<C_MenuUIManager> {
    PURRO_COMPONENT(C_MenuUIManager)
public:
    template <class V>
    void Fields(V&) {}
};

class C_UIManager : public eng::Component {
    PURRO_COMPONENT(C_UIManager)
public:
    eng::Ref<eng::GameObject> m_Player;
    eng::Ref<eng::Image> m_HPGage;
    eng::Ref<eng::Image> m_MagazineBulletGage;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Player);
        PURRO_FIELD(m_HPGage);
        PURRO_FIELD(m_MagazineBulletGage);
    }
};
