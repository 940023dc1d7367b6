#pragma once
// The game message feed: queued lines shown one at a time, each in a window that rises,
// types its text out, fades and goes away; and the high-score and coin labels.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "messages/message_window.h"
#include "platform/ui/ui.h"

class C_GameMessageManager : public SingletonComponent<C_GameMessageManager> {
    PURRO_COMPONENT(C_GameMessageManager)
public:
    eng::PrefabRef m_GameMassageWindowObj;
    eng::Ref<eng::GameObject> m_GameMessagePointObj;
    eng::Ref<eng::RichText> m_HighScoreMassage;
    eng::Ref<eng::RichText> m_PickUpCoinMassageWindowObj;
    eng::Ref<eng::GameObject> m_CanvasObj;
    float m_MessageMoveSpeed = 3;
    float m_MessageTalkSpeed = 0.3f;
    float m_MessageFadeSpeed = 1;
    float m_TextPushTimer = 0;
    float m_TextPushTimerMax = 0;
    std::vector<std::string> m_MessageList;
    // Reading time: a typed line stays whole m_MessageReadSeconds plus m_MessageReadPerChar a
    // character before it fades.
    float m_MessageReadSeconds = 0;
    float m_MessageReadPerChar = 0;
    // With a step, lines do not rise by themselves: each new line pushes the ones on screen up
    // by a step, and one pushed past m_MessageMaxLines (when above 0) fades at once.
    float m_MessageLineStep = 0;
    int m_MessageMaxLines = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_GameMassageWindowObj);
        PURRO_FIELD(m_GameMessagePointObj);
        PURRO_FIELD(m_HighScoreMassage);
        PURRO_FIELD(m_PickUpCoinMassageWindowObj);
        PURRO_FIELD(m_CanvasObj);
        PURRO_FIELD(m_MessageMoveSpeed);
        PURRO_FIELD(m_MessageTalkSpeed);
        PURRO_FIELD(m_MessageFadeSpeed);
        PURRO_FIELD(m_TextPushTimer);
        PURRO_FIELD(m_TextPushTimerMax);
        PURRO_FIELD(m_MessageReadSeconds, eng::checks::Range(0.0f, 30.0f));
        PURRO_FIELD(m_MessageReadPerChar, eng::checks::Range(0.0f, 1.0f));
        PURRO_FIELD(m_MessageLineStep, eng::checks::Range(0.0f, 200.0f));
        PURRO_FIELD(m_MessageMaxLines, eng::checks::Range(0, 20));
    }

    void CreateGameMessage(const std::string& s_massage) { m_MessageList.push_back(s_massage); }
    // Empties the queue; windows already on screen finish by themselves.
    void DestroyMassage() { m_MessageList.clear(); }
    void ShowWindow();
    void HideWindow();
    void HighScoreMessage();
    void CoinMessage();
    void GameMessage();
    void Update() override;

private:
    void PushUpShown();
    std::vector<eng::Ref<eng::GameObject>> m_Shown;  // windows on screen, oldest first
};

// A trigger area that tells its lines when the player walks in (once, with m_EndDestroy). A
// player who attacks by hand hears m_ManualMessageList instead, when it has lines.
class C_HitTalkGameMessage : public eng::Component {
    PURRO_COMPONENT(C_HitTalkGameMessage)
public:
    std::vector<std::string> m_MessageList;
    bool m_EndDestroy = false;
    std::vector<std::string> m_ManualMessageList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MessageList);
        PURRO_FIELD(m_EndDestroy);
        PURRO_FIELD(m_ManualMessageList);
    }
    // The lines for the control mode the player chose.
    const std::vector<std::string>& Lines() const;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

// Puts the renderer beside it into a drawing layer and order, every frame.
class C_TextLayer : public eng::Component {
    PURRO_COMPONENT(C_TextLayer)
public:
    std::string LayerName;
    int SortingOrder = 0;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(LayerName);
        PURRO_FIELD(SortingOrder);
    }
    void Update() override;
};
