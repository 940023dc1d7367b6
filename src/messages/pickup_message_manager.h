#pragma once
// Pick-up lines ("... を入手") rising from one point during a run, and the run's counters.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/singleton.h"
#include "platform/ui/ui.h"

class C_PickUpItemMessageManager : public SingletonComponent<C_PickUpItemMessageManager> {
    PURRO_COMPONENT(C_PickUpItemMessageManager)
public:
    struct C_PickUpItemMessageObj {
        eng::Ref<eng::GameObject> m_WindowObj;
        float m_LifeTimer = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_WindowObj);
            PURRO_FIELD(m_LifeTimer);
        }
    };

    // The pick-up line of an item object; nullopt when the object is no item. Filled at start-up
    // by the items folder, which this one sits below.
    using PickUpLineFn = std::function<std::optional<std::string>(eng::GameObject* itemObj)>;
    static PickUpLineFn& ItemPickUpLine();

    // Timings of a pick-up window; fixed, unlike the feed's.
    static constexpr float kMoveSeconds = 3;
    static constexpr float kTalkSeconds = 0.3f;
    static constexpr float kFadeSeconds = 1;
    static constexpr float kRise = 100;

    eng::PrefabRef m_PickUpMassageWindowObj;
    eng::Ref<eng::GameObject> m_PickUpCoinMassageWindowObj;
    eng::Ref<eng::GameObject> m_PickUpScoreMessageWindowObj;
    eng::Ref<eng::GameObject> m_PickUpPurronominMassageWindowObj;
    eng::Ref<eng::RichText> m_GameLevelMassageWindow;
    eng::Ref<eng::RichText> m_NowFloorMassageWindow;
    eng::Ref<eng::RichText> m_NowEvoMassageWindow;
    eng::Ref<eng::GameObject> m_PickUpMessagePointObj;
    eng::Ref<eng::GameObject> m_CanvasObj;
    float m_TextPushTimer = 0;
    float m_TextPushTimerMax = 0;
    std::vector<std::string> m_PickUpItemList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PickUpMassageWindowObj);
        PURRO_FIELD(m_PickUpCoinMassageWindowObj);
        PURRO_FIELD(m_PickUpScoreMessageWindowObj);
        PURRO_FIELD(m_PickUpPurronominMassageWindowObj);
        PURRO_FIELD(m_GameLevelMassageWindow);
        PURRO_FIELD(m_NowFloorMassageWindow);
        PURRO_FIELD(m_NowEvoMassageWindow);
        PURRO_FIELD(m_PickUpMessagePointObj);
        PURRO_FIELD(m_CanvasObj);
        PURRO_FIELD(m_TextPushTimer);
        PURRO_FIELD(m_TextPushTimerMax);
    }

    // Queues the item's pick-up line (called for each item collected, before it goes).
    void CreatePickUpItemMessage(eng::GameObject* s_ItemObj);
    void ShowWindow();
    void HideWindow();
    void ScoreAddMessage();
    void PurronominAddMessage();
    void GameLevelMessage();
    void NowFloorMessage();
    void NowEvoMessage();
    // Written by nothing in the game: the coin counter on screen is the message feed's.
    void CoinAddMessage();
    void ItemAddMessage();
    void Update() override;
};

// Marks the pick-up window template.
class C_PickUpMessageWindowStatus : public eng::Component {
    PURRO_COMPONENT(C_PickUpMessageWindowStatus)
public:
    template <class V>
    void Fields(V&) {}
};
