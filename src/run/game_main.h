#pragma once
// The two ends of a run: the run start of the main game scene, the result screen after the
// player's death, and two ways back to the title.
#include <string>

#include "base/player_names.h"
#include "platform/engine.h"
#include "run/run_summary.h"
#include "platform/ui/ui.h"

// Starts the run once, before its first frame.
class C_GameMain : public eng::Component {
    PURRO_COMPONENT(C_GameMain)
public:
    static constexpr const char* kPlayerName = purro::kPlayerCharaName;
    // The opening lines, from the text tables: the greeting, then how to move for the screen
    // the player has.
    static std::string Greeting();
    static std::string ControlsHint(bool touchScreen);

    eng::Ref<eng::GameObject> m_StartPoint;
    eng::Ref<eng::GameObject> m_BulletAllObj;
    eng::Ref<eng::GameObject> m_CharaAllObj;
    eng::Ref<eng::GameObject> m_MapWallObj;
    eng::Ref<eng::GameObject> m_ClearMapObj;
    eng::Ref<eng::GameObject> m_ResultObj;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StartPoint);
        PURRO_FIELD(m_BulletAllObj);
        PURRO_FIELD(m_CharaAllObj);
        PURRO_FIELD(m_MapWallObj);
        PURRO_FIELD(m_ClearMapObj);
        PURRO_FIELD(m_ResultObj);
    }

    void Start() override;
    // Counts the run's time played (not while paused or over).
    void Update() override;
};

// The result screen: floors, score and continue price, and the four ways out.
class C_ResultUI : public eng::Component {
    PURRO_COMPONENT(C_ResultUI)
public:
    eng::Ref<eng::RichText> m_Floor;  // floors cleared
    // Names what m_Floor counts and the floor the run ended on, as the HUD numbers it.
    eng::Ref<eng::RichText> m_FloorLabel;
    eng::Ref<eng::RichText> m_Score;
    eng::Ref<eng::RichText> m_HighScore;  // keeps its own text
    eng::Ref<eng::RichText> m_ContinueNeedCoin;
    // The continue the player can take is focused when the screen opens; a coin continue the
    // bag cannot pay says why beside it.
    eng::Ref<eng::GameObject> m_CoinContinueObj;
    eng::Ref<eng::GameObject> m_MovieContinueObj;
    eng::Ref<eng::GameObject> m_RetryObj;
    eng::Ref<eng::RichText> m_ContinueWhy;
    eng::PrefabRef m_RankingPanel;
    eng::Ref<C_RunSummaryUI> m_Summary;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RankingPanel);
        PURRO_FIELD(m_Summary);
        PURRO_FIELD(m_Floor);
        PURRO_FIELD(m_FloorLabel);
        PURRO_FIELD(m_Score);
        PURRO_FIELD(m_HighScore);
        PURRO_FIELD(m_ContinueNeedCoin);
        PURRO_FIELD(m_CoinContinueObj);
        PURRO_FIELD(m_MovieContinueObj);
        PURRO_FIELD(m_RetryObj);
        PURRO_FIELD(m_ContinueWhy);
    }
    template <class V>
    static void Methods(V& v) {
        v("CoinContinue", &C_ResultUI::CoinContinue);
        v("MovieContinue", &C_ResultUI::MovieContinue);
        v("Retry", &C_ResultUI::Retry);
        v("ReturnToModeSelect", &C_ResultUI::ReturnToModeSelect);
        v("TweetButtonPush", &C_ResultUI::TweetButtonPush);
        v("OnlineRanking", &C_ResultUI::OnlineRanking);
    }

    // Each time the screen opens.
    void OnEnable() override;

    void CoinContinue();
    void MovieContinue();
    void Retry();
    void ReturnToModeSelect();
    // Puts a line about the run on the clipboard and says whether it could.
    void TweetButtonPush();
    // Opens the local ranking over the result screen.
    void OnlineRanking();
    void GameContinue();

    // "あと N コイン" while the bag cannot pay the coin continue, else empty.
    static std::string ShortOfCoins(int bag, int price);

private:
    void LeaveRun(const std::string& scene);
    void FocusTheContinueThatCanBeTaken();
};

// A button that loads the title directly, without the loading screen.
class C_ReturnToTitle : public eng::Component {
    PURRO_COMPONENT(C_ReturnToTitle)
public:
    eng::AsyncOperation* m_Async = nullptr;
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("ButtonPush", &C_ReturnToTitle::ButtonPush);
    }
    void ButtonPush();
};

// A countdown that loads the title when it runs out.
class C_GameTimer : public eng::Component {
    PURRO_COMPONENT(C_GameTimer)
public:
    eng::Ref<eng::RichText> Timertext;
    float m_CountTimer = 0;
    eng::AsyncOperation* m_Async = nullptr;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(Timertext);
        PURRO_FIELD(m_CountTimer);
    }
    void Update() override;
};
