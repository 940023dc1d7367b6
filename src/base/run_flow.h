#pragma once
// The run's flow: its figures (score, floor, level, Purronomin, checkpoint), what outlasts it
// (high score, deepest floor, bag coins, the ranking), the way a death becomes game over and
// then the result screen, and the continues and their price. The run state holds it
// (C_PlayerDataManager derives this) and adds what other parts do at the same moments.
#include <string>
#include <vector>

#include "base/run_ranking.h"
#include "platform/engine.h"

class RunFlow {
public:
    int m_BagCoin = 0;
    int m_Score = 0;
    int m_GameLevel = 0;
    int m_LevelUpFloor = 5;
    int m_Purronomin = 0;
    bool m_PlayerAllRecoveryFlg = false;
    int m_GateOpenTargetCount = 0;
    int m_MapFloor = 0;
    int m_HighFloor = 0;
    bool m_GameOverFlg = false;
    bool m_ScoreSetFlg = false;
    bool m_ContinueFlg = false;
    eng::Ref<eng::GameObject> m_ResultObj;
    int m_ContinueCount = 0;
    int m_ContinueNeedCoin = 0;
    float m_ContinueNeedCoinUpRate = 1;
    int m_HighScore = 0;
    eng::Ref<eng::GameObject> m_LastCheckpoint;
    float m_TargetLevelPowerUpHitPoint = 0;
    float m_TargetBossLevelPowerUpHitPoint = 0;
    // Percent added to the attacks of key targets and enemies per game level.
    float m_TargetLevelPowerUpAttackRate = 0;
    // The ten best runs, best first (kept in the save), and where this run stands in it (-1: not in it).
    // Neither is a field of the scene.
    std::vector<C_RankingEntry> m_Ranking;
    int m_RankingThisRun = -1;

    template <class V>
    void RunFlowFields(V& v) {
        PURRO_FIELD(m_BagCoin);
        PURRO_FIELD(m_Score);
        PURRO_FIELD(m_GameLevel);
        PURRO_FIELD(m_LevelUpFloor);
        PURRO_FIELD(m_Purronomin);
        PURRO_FIELD(m_PlayerAllRecoveryFlg);
        PURRO_FIELD(m_GateOpenTargetCount);
        PURRO_FIELD(m_MapFloor);
        PURRO_FIELD(m_HighFloor);
        PURRO_FIELD(m_GameOverFlg);
        PURRO_FIELD(m_ScoreSetFlg);
        PURRO_FIELD(m_ContinueFlg);
        PURRO_FIELD(m_ResultObj);
        PURRO_FIELD(m_ContinueCount);
        PURRO_FIELD(m_ContinueNeedCoin);
        PURRO_FIELD(m_ContinueNeedCoinUpRate);
        PURRO_FIELD(m_HighScore);
        PURRO_FIELD(m_LastCheckpoint);
        PURRO_FIELD(m_TargetLevelPowerUpHitPoint);
        PURRO_FIELD(m_TargetBossLevelPowerUpHitPoint);
        PURRO_FIELD(m_TargetLevelPowerUpAttackRate, eng::checks::Range(0.0f, 1000.0f));
    }

    int GetScore() const { return m_Score; }
    int GetHighScore() const { return m_HighScore; }
    void AddBagCoin(int m_AddCoin) { m_BagCoin += m_AddCoin; }
    int GetBagCoin() const { return m_BagCoin; }
    void AddPurronomin(int s_AddPurronomin) { m_Purronomin += s_AddPurronomin; }
    int GetPurronomin() const { return m_Purronomin; }
    void AddGameLevel() { ++m_GameLevel; }
    void SetGameLevel(int s_GameLevel) { m_GameLevel = s_GameLevel; }
    int GetGameLevel() const { return m_GameLevel; }
    void SetMapFloor(int s_MapFloor) { m_MapFloor = s_MapFloor; }
    int GetMapFloor() const { return m_MapFloor; }
    void SetLastCheckpoint(eng::GameObject* s_LastCheckpoint) { m_LastCheckpoint = s_LastCheckpoint; }
    eng::GameObject* GetLastCheckpoint() const { return m_LastCheckpoint.get(); }
    bool GetPlayerAllRecoveryFlg() const { return m_PlayerAllRecoveryFlg; }
    void PlayerEndRecovery() { m_PlayerAllRecoveryFlg = false; }
    // The coin price of the next continue: it rises with every continue of the run.
    int GetContinueNeedCoin() const;

protected:
    // A new run: its figures, its continues and its place in the ranking start over.
    void ResetRunFigures();
    // Adds to the score; true when that raised the high score.
    bool RaiseScore(int points);
    // One floor deeper (every m_LevelUpFloor floors a level up); true when that is a new deepest floor.
    bool RaiseFloor();
    // Enters the run into the ranking in place of what an earlier end of the same run entered.
    int EnterRanking(int floorsCleared, const std::string& formName);
    // A reported death (m_ScoreSetFlg) becomes game over; 4 s later in real time, while `owner`
    // lives, the result screen opens.
    void StepRunEnd(eng::Component& owner);
    // Asks for the interstitial and opens the result screen.
    void OpenResult();
};
